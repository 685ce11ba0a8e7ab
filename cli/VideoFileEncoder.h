// A capture as a video file through FFmpeg's libraries: H.264 (libx264)
// with AAC in MP4, or with FLAC in Matroska.
#pragma once

#include <vector>

#include "FrameSink.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

class VideoFileEncoder : public FrameSink {
public:
    enum class Container { Mp4, Matroska };

    // Writes to `path`; messages name the file `name` (the path the user gave).
    VideoFileEncoder(Container container, std::string path, std::string name);
    ~VideoFileEncoder() override;

    bool open(const CaptureFormat& format, std::string& error) override;
    bool write(const uint8_t* rgba, const float* stereo, uint32_t samples, std::string& error) override;
    bool finish(std::string& error) override;
    uint64_t bytes() const override { return bytes_; }

private:
    bool fail(const std::string& what, int code, std::string& error) const;
    bool openVideo(std::string& error);
    bool openAudio(std::string& error);
    // Encodes `frame` (null: what the encoder still holds) and writes the
    // packets that come out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error);
    // Encodes the pending samples in frames of the encoder's size; with
    // `last`, the rest as a shorter frame.
    bool encodeSamples(bool last, std::string& error);

    Container container_;
    std::string path_;
    std::string name_;
    CaptureFormat format_;
    AVFormatContext* output_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<float> pending_;  // interleaved stereo, not yet a whole audio frame
    size_t pendingFrames_ = 0;
    int64_t picturePts_ = 0;
    int64_t soundPts_ = 0;
    uint64_t bytes_ = 0;
};
