// The show's music as the curves that follow it read it: its time grid, its
// spectrum, and the show time of the frame being drawn. One per script
// document; the curves share it.
#pragma once

#include <string>

#include "quenda/MusicGrid.h"

class MusicSpectrum;
class XSoundTrackResource;
struct XMusicTempo;

class XMusicValues {
public:
    // The tempo the options give (may be null; read when the grid is found).
    void setTempo(const XMusicTempo* tempo) { tempo_ = tempo; }
    // The show's soundtrack (may be null); the grid is found again.
    void setSoundTrack(XSoundTrackResource* music);
    XSoundTrackResource* soundTrack() const { return music_; }

    // The show time of the frame being drawn.
    void setTime(double seconds) { time_ = seconds; }
    double time() const { return time_; }

    // The grid, found the first time it is asked for: the options' tempo
    // when they give one, else the music's own grid (a module's rows, a
    // stream's beats), else 120 beats a minute from 0.
    const MusicGrid& grid();
    // Where the grid came from, in words ("the module's rows").
    std::string gridSource();
    // The music's spectrum; null without music.
    MusicSpectrum* spectrum();

private:
    const XMusicTempo* tempo_ = nullptr;
    XSoundTrackResource* music_ = nullptr;
    double time_ = 0;
    bool found_ = false;
    MusicGrid grid_;
};
