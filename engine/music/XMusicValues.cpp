/*
 * Finds the beat grid and the spectrum of the show's sound track for the music curves. The grid is
 * worked out on the first call of grid() and kept until setSoundTrack changes the music. A tempo
 * given by the show comes first, then the module's own rows, then the beat found in the sound, and
 * last a steady 120 beats a minute.
 */
#include "music/XMusicValues.h"

#include "core/XOptions.h"
#include "quenda/Quenda.h"
#include "quenda/Report.h"
#include "resources/XSoundTrackResource.h"

namespace {

// The music's channel and the audio module that plays it, or null.
CXAudio* audioOf(XSoundTrackResource* music, XCHANNEL& channel) {
    // The channel is cleared first, so the caller has a defined 0 on the early return as well.
    channel = 0;
    if (!music || !music->getPlayer() || !music->getQuenda()) return nullptr;
    channel = music->getPlayer()->getChannel();
    return channel ? music->getQuenda()->Audio() : nullptr;
}

}  // namespace

void XMusicValues::setSoundTrack(XSoundTrackResource* music) {
    music_ = music;
    // The old grid belongs to the previous music, so the next grid() call has to build it anew.
    found_ = false;
}

const MusicGrid& XMusicValues::grid() {
    if (found_) return grid_;
    // Set whatever the outcome, so a fallback grid is kept too and the report below is not
    // repeated in each frame.
    found_ = true;
    XCHANNEL channel = 0;
    CXAudio* audio = audioOf(music_, channel);
    std::string why;
    const MusicGrid* own = audio ? audio->ChannelGetGrid(channel, &why) : nullptr;
    const XMusicTempo given = tempo_ ? *tempo_ : XMusicTempo();
    // A positive number from the show wins, then the audio's own grouping, then 0. The beat and
    // the bar are settled separately, so giving one keeps the other from the music.
    const int rowsPerBeat = given.rowsPerBeat > 0 ? given.rowsPerBeat : own ? own->rowsPerBeat() : 0;
    const int rowsPerBar = given.rowsPerBar > 0 ? given.rowsPerBar : own ? own->rowsPerBar() : 0;
    const double length = own ? own->length() : 0.0;
    // A given tempo replaces even a module's rows with a steady grid; just the length is still
    // taken from the audio.
    if (given.bpm > 0) {
        grid_ = MusicGrid::steady(MusicGrid::TEMPO, given.bpm, given.firstBeat, length, rowsPerBeat, rowsPerBar);
    } else if (own && own->source() == MusicGrid::MODULE) {
        grid_ = *own;
        if (given.rowsPerBeat > 0 || given.rowsPerBar > 0) {
            // The module's rows, with beats and bars where the show says.
            MusicGrid regrouped;
            // The grouping is set before the rows are added, and finish comes last, once all rows
            // are in.
            regrouped.setRowsPerBeat(rowsPerBeat, rowsPerBar);
            for (const MusicRow& row : own->rows()) regrouped.addRow(row);
            grid_ = regrouped;
            grid_.finish(MusicGrid::MODULE, own->length());
        }
    } else if (own) {
        grid_ = MusicGrid::steady(own->source(), own->bpm(), own->firstBeat(), length, rowsPerBeat, rowsPerBar);
        if (own->source() == MusicGrid::NONE) {
            quenda::reportf("AUDIO",
                            "\"%s\": %s; its grid is 120 beats a minute from 0 s (the options' Music element can "
                            "give the tempo and first beat)",
                            music_->getFileName().c_str(), why.c_str());
        }
    } else {
        // With no grid from the audio there is no length either, and beats fall every 0.5 s from
        // 0.
        grid_ = MusicGrid::steady(MusicGrid::NONE, 120.0, 0.0, 0.0, rowsPerBeat, rowsPerBar);
    }
    return grid_;
}

std::string XMusicValues::gridSource() {
    // Calling grid() here builds the grid if no curve has asked for it yet, so the answer
    // describes the grid in use.
    switch (grid().source()) {
        case MusicGrid::MODULE:
            return "the module's rows";
        case MusicGrid::BEATS:
            return "the beats found in the music";
        case MusicGrid::TEMPO:
            return "the tempo in options.xml";
        case MusicGrid::NONE:
            break;
    }
    return "no beat: 120 beats a minute from 0 s";
}

// Null when there is no music, player, engine or channel, so callers must test the result. It is
// fetched anew on each call and not cached like the grid.
MusicSpectrum* XMusicValues::spectrum() {
    XCHANNEL channel = 0;
    CXAudio* audio = audioOf(music_, channel);
    return audio ? audio->ChannelGetSpectrum(channel) : nullptr;
}
