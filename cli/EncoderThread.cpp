#include "EncoderThread.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// How far the encoder stands back from the drawing (a nice value).
const int kBehindTheDrawing = 10;

}  // namespace

EncoderThread::EncoderThread(FrameSink& sink, size_t pictureBytes, uint32_t maxSamples, int buffers) : sink_(sink) {
    for (int i = 0; i < buffers; ++i) {
        auto buffer = std::make_unique<Buffer>();
        buffer->rgba.resize(pictureBytes);
        buffer->stereo.resize(2 * static_cast<size_t>(maxSamples));
        free_.push_back(buffer.get());
        buffers_.push_back(std::move(buffer));
    }
    thread_ = std::thread([this] { run(); });
}

EncoderThread::~EncoderThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

EncoderThread::Buffer* EncoderThread::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty() || !error_.empty(); });
    if (!error_.empty()) return nullptr;
    Buffer* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void EncoderThread::submit(Buffer* buffer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(buffer);
    }
    changed_.notify_all();
}

bool EncoderThread::failed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !error_.empty();
}

void EncoderThread::run() {
    // The drawing comes first: the encoder takes the time the drawing leaves
    // (while it waits for the renderer, or between frames) rather than the
    // cores it is using. When the drawing runs ahead the buffers fill up and
    // it waits, so the encoder never falls behind for long.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBehindTheDrawing);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queued_.empty() || ending_ || stopping_; });
        if (stopping_ || queued_.empty()) return;
        Buffer* buffer = queued_.front();
        queued_.pop_front();
        lock.unlock();
        std::string error;
        const bool written = sink_.write(buffer->rgba.data(), buffer->stereo.data(), buffer->samples, error);
        lock.lock();
        free_.push_back(buffer);
        if (!written) {
            error_ = error;
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

bool EncoderThread::finish(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (error_.empty()) sink_.finish(error_);
    error = error_;
    return error_.empty();
}
