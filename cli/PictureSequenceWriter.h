// A capture as numbered PNG pictures, with the music as a WAV file of 32-bit
// floats: the very samples of the render.
#pragma once

#include <functional>
#include <memory>

#include "FrameSink.h"

struct sf_private_tag;

class PictureSequenceWriter : public FrameSink {
public:
    // `pictureFile(n)` names picture n; `musicFile` the WAV.
    PictureSequenceWriter(std::function<std::string(long long)> pictureFile, std::string musicFile);
    ~PictureSequenceWriter() override;

    bool open(const CaptureFormat& format, std::string& error) override;
    bool write(const uint8_t* rgba, const float* stereo, uint32_t samples, std::string& error) override;
    bool finish(std::string& error) override;
    uint64_t bytes() const override { return bytes_; }

private:
    std::function<std::string(long long)> pictureFile_;
    std::string musicFile_;
    CaptureFormat format_;
    sf_private_tag* music_ = nullptr;
    long long next_ = 0;
    uint64_t bytes_ = 0;
};
