// vestara play --sync: the show keyed from a sync editor while it plays. The
// editor's keys go into the script's track curves at once, its seeks and
// pauses move the show, and its save writes the tracks into the script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sync/XSyncClient.h"

class VestaraTree;
class XShowClock;
class XTrackCurve;

class SyncSession : public XSyncListener {
public:
    // `script`: the file a save writes (empty: the show cannot be written,
    // being packed).
    SyncSession(const std::string& host, uint16_t port, VestaraTree& tree, XShowClock& clock, std::string script);

    // The script's track curves, asked for again (after the show was loaded).
    void tracksChanged();
    // Once a frame with its show time: takes what the editor sent and tells
    // it the row the show is at whenever that changes (while playing, and
    // after any seek).
    void frame(float time);

    void syncSeek(uint32_t row) override;
    void syncPause(bool paused) override;
    void syncSave() override;

private:
    uint32_t rowAt(float time);

    VestaraTree& tree_;
    XShowClock& clock_;
    std::string script_;
    XSyncClient client_;
    std::vector<XTrackCurve*> tracks_;
    int64_t lastRow_ = -1;
};
