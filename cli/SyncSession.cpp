/*
 * Joins the sync client to the loaded show. `frame` polls the client and reports the show's row
 * when it differs from `lastRow_`, while the `sync...` callbacks turn the editor's requests into
 * clock moves, pauses and saves. The tracks are plain pointers found among the tree's curves, so
 * `tracksChanged` has to run again after each load, before the next `frame`.
 */
#include "SyncSession.h"

#include <cmath>
#include <cstdio>

#include "core/XShowClock.h"
#include "music/XMusicValues.h"
#include "music/XTrackCurve.h"
#include "quenda/Ticks.h"
#include "script/VestaraTree.h"
#include "sync/XTrackWriter.h"
#include "values/XCurveManagerClass.h"

namespace {
// A time a seek set from a row reads back as that row, not a hair before.
constexpr double kRowSlack = 1e-3;
}  // namespace

SyncSession::SyncSession(const std::string& host, uint16_t port, VestaraTree& tree, XShowClock& clock,
                         std::string script)
    : tree_(tree), clock_(clock), script_(std::move(script)), client_(host, port, *this) {
    tracksChanged();
}

void SyncSession::tracksChanged() {
    tracks_.clear();
    XCurveManagerClass* curves = tree_.getXCurveManager();
    for (unsigned int i = 0; i < curves->getNumOfCurves(); ++i) {
        if (auto* track = dynamic_cast<XTrackCurve*>(curves->getCurve(i))) tracks_.push_back(track);
    }
    client_.setTracks(tracks_);
    // No row equals -1, so the next connected frame sends its row even if the show has not moved.
    lastRow_ = -1;
}

uint32_t SyncSession::rowAt(float time) {
    const double row = tree_.getMusic().grid().rowAt(time);
    // Row 15.9995 becomes 16.0005 and gives 16, while 15.99 still gives 15. Zero and negative rows
    // give 0, which also keeps the cast to unsigned in range.
    return row > 0 ? static_cast<uint32_t>(std::floor(row + kRowSlack)) : 0;
}

void SyncSession::frame(float time) {
    client_.poll(GetTickCount());
    const uint32_t row = rowAt(time);
    if (client_.connected() && row != lastRow_) {
        client_.sendRow(row);
        lastRow_ = row;
    }
}

void SyncSession::syncSeek(uint32_t row) {
    clock_.jumpTo(static_cast<float>(tree_.getMusic().grid().timeOfRow(row)));
    lastRow_ = row;
}

void SyncSession::syncPause(bool paused) {
    if (paused == clock_.paused()) return;
    if (paused) {
        clock_.pause();
    } else {
        clock_.resume();
    }
}

void SyncSession::syncSave() {
    if (script_.empty()) {
        std::fprintf(stderr, "vestara: the tracks cannot be saved: a packed show cannot be written\n");
        return;
    }
    std::string error;
    // A failed write is only printed; the session and its keys in memory go on.
    if (!XTrackWriter::write(script_, tracks_, error)) {
        std::fprintf(stderr, "vestara: the tracks were not saved: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "vestara: %zu track%s saved into %s\n", tracks_.size(), tracks_.size() == 1 ? "" : "s",
                 script_.c_str());
}
