// Runs a FrameSink on a thread of its own, so that encoding a frame overlaps
// drawing the next ones. Frames travel in a few buffers made once, handed
// back and forth: the capture fills a free one, the thread writes it out and
// frees it again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FrameSink.h"

class EncoderThread {
public:
    struct Buffer {
        std::vector<uint8_t> rgba;
        std::vector<float> stereo;
        uint32_t samples = 0;
    };

    // `pictureBytes` and `maxSamples` size every buffer.
    EncoderThread(FrameSink& sink, size_t pictureBytes, uint32_t maxSamples, int buffers = 4);
    ~EncoderThread();  // stops the thread; what was queued is dropped
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // A free buffer, waiting for one; null once the sink has failed.
    Buffer* acquire();
    // Queues a filled buffer for the sink.
    void submit(Buffer* buffer);
    // Writes out what is queued and finishes the sink; false, with the
    // first error, when anything failed.
    bool finish(std::string& error);
    bool failed();

private:
    void run();

    FrameSink& sink_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Buffer*> free_;
    std::deque<Buffer*> queued_;
    bool ending_ = false;
    bool stopping_ = false;
    std::string error_;
    std::thread thread_;
};
