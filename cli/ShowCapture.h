// Draws a show's frames one after the other, each at its exact time, and
// hands them with their music to a sink that encodes on another thread. The
// frames are read back through pixel buffers, a few frames behind the
// drawing, so that neither the drawing nor the encoding waits for the other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "CapturePlan.h"
#include "FrameSink.h"

class OfflineMusic;
class Vestara;

class ShowCapture {
public:
    enum class Result { Done, Stopped, Failed };

    // `music` is rendered when `format.audio` says so.
    ShowCapture(Vestara& player, OfflineMusic& music, const CapturePlan& plan, const CaptureFormat& format);

    // Captures into `sink`, opened for `format`, and finishes it. `stop` is
    // asked before each frame; `progress` hears how many frames the sink
    // has been given. On Failed, `error` holds the reason.
    Result run(FrameSink& sink, const std::function<bool()>& stop, const std::function<void(int64_t)>& progress,
               std::string& error);

private:
    Vestara& player_;
    OfflineMusic& music_;
    CapturePlan plan_;
    CaptureFormat format_;
};
