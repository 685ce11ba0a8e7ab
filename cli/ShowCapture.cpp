#include "ShowCapture.h"

#include "EncoderThread.h"
#include "OfflineMusic.h"
#include "core/Vestara.h"
#include "quenda/Quenda.h"

ShowCapture::ShowCapture(Vestara& player, OfflineMusic& music, const CapturePlan& plan, const CaptureFormat& format)
    : player_(player), music_(music), plan_(plan), format_(format) {}

ShowCapture::Result ShowCapture::run(FrameSink& sink, const std::function<bool()>& stop,
                                     const std::function<void(int64_t)>& progress, std::string& error) {
    CXVgs& vgs = *player_.getQuenda()->Vgs();
    EncoderThread encoder(sink, static_cast<size_t>(format_.width) * format_.height * 4, plan_.maxSamples());
    // A piece starts from where the frames before it leave the show.
    player_.catchUp(plan_.first, plan_.fps);
    // After it: the music starts where the capture does.
    if (format_.audio) music_.start(plan_.sampleAt(plan_.first));

    int64_t given = 0;
    // The oldest frame read back goes to the encoder with its music.
    auto giveOldest = [&]() -> bool {
        EncoderThread::Buffer* buffer = encoder.acquire();
        if (!buffer) return false;
        if (!vgs.TakeFrameRead(buffer->rgba.data())) {
            error = "frame " + std::to_string(given) + " cannot be read back";
            return false;
        }
        const int64_t k = plan_.first + given;
        buffer->samples = format_.audio ? plan_.samplesOf(k) : 0;
        if (buffer->samples > 0) music_.render(buffer->stereo.data(), buffer->samples);
        encoder.submit(buffer);
        progress(++given);
        return true;
    };
    auto failed = [&]() {
        // The sink's own error, when it was the sink that failed.
        if (encoder.failed()) encoder.finish(error);
        return Result::Failed;
    };

    for (int64_t n = 0; n < plan_.count; ++n) {
        if (stop()) return Result::Stopped;
        player_.drawFrame(plan_.timeOf(plan_.first + n));
        while (!vgs.QueueFrameRead()) {
            if (vgs.FrameReadsQueued() == 0) {
                error = "the frames cannot be read back";
                return failed();
            }
            if (!giveOldest()) return failed();
        }
    }
    while (vgs.FrameReadsQueued() > 0) {
        if (stop()) return Result::Stopped;
        if (!giveOldest()) return failed();
    }
    return encoder.finish(error) ? Result::Done : Result::Failed;
}
