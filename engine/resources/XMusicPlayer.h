#pragma once

#include <cstdint>
#include <string>

#include "quenda/CXAudio.h"

class CQuenda;

// Plays one music file through the engine's audio module: a module if the
// module loader takes it, else a stream.
//
// The destructor makes no engine call (the engine may be gone by then):
// release() gives the channel back while the engine lives.
class XMusicPlayer {
public:
    enum Kind { NONE = -1, MODULE = 0, STREAM = 1 };

    // Opens the sound output: the default one with and without flags, else
    // the silent one.
    explicit XMusicPlayer(const CQuenda* quenda);
    XMusicPlayer(const XMusicPlayer&) = delete;
    XMusicPlayer& operator=(const XMusicPlayer&) = delete;

    // Reads the file through the engine's files; a file that is missing or
    // no music is told on stderr, and the player stays silent.
    void load(const std::string& path);
    void play();
    void stop();
    void pause();
    // Moves the music to `seconds`. With `resume`, music that had played to
    // its end plays again when the new time is inside it.
    void setTime(float seconds, bool resume = false);
    void release();

    // Where the listener is in the music, on a sound output: the seconds of
    // it heard and mixed so far (both count on through loops and seeks; a
    // change made now is heard once `heard` reaches `mixed`). False when no
    // sound output plays it: no music, the silent output, or its end heard.
    bool listen(double& heard, double& mixed) const;
    // The music stops by itself once `mixed` seconds of it were mixed (as
    // listen() counts them); negative: it plays on.
    void stopAt(double mixed);

    Kind getKind() const { return kind_; }
    // The channel that plays, or 0.
    XCHANNEL getChannel() const { return kind_ == MODULE ? music_ : kind_ == STREAM ? stream_ : 0; }

private:
    // The whole file in a block of the engine's heap (null when empty).
    void* readFile(const std::string& path, uint32_t& size, bool& found) const;

    const CQuenda* quenda_;  // not owned
    Kind kind_ = NONE;
    XCHANNEL music_ = 0;
    XCHANNEL stream_ = 0;
};
