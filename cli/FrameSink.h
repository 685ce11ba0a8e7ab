// Where captured frames go, one kind of output each: a video file, or
// pictures with the music beside them.
#pragma once

#include <cstdint>
#include <string>

struct CaptureFormat {
    int width = 0;
    int height = 0;
    int fps = 60;
    bool audio = true;  // a music track goes with the frames
    uint32_t rate = 44100;
    int quality = 18;  // the H.264 constant rate factor: 0 lossless, 51 worst
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Errors are one line that names the file.
    virtual bool open(const CaptureFormat& format, std::string& error) = 0;
    // The next frame, RGBA with its top row first, and the `samples` stereo
    // frames of music (interleaved floats) that go with it.
    virtual bool write(const uint8_t* rgba, const float* stereo, uint32_t samples, std::string& error) = 0;
    // Completes what was written.
    virtual bool finish(std::string& error) = 0;
    // Bytes written so far.
    virtual uint64_t bytes() const = 0;
};
