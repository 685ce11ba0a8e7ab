// A video file read back through FFmpeg's libraries, as a player decodes it:
// every picture as RGBA, the sound as interleaved stereo floats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Audio.h"

struct Media {
    std::string videoCodec;
    std::string audioCodec;  // empty without sound
    int width = 0;
    int height = 0;
    double fps = 0;
    std::vector<std::vector<uint8_t>> pictures;
    Frames sound;
    int soundRate = 0;
    int soundPacket = 0;  // samples in one audio packet
};

// Decodes the whole file; throws std::runtime_error when it cannot.
Media readMedia(const std::string& path);

// Peak signal-to-noise ratio of two RGBA pictures over their colours, in dB.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
