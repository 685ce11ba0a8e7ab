// The show's time for the frame loop.
//
// While the soundtrack plays on a sound output, show time is the position in
// the music that the listener hears now, so picture and music cannot drift
// apart, whatever the sound card's clock does. Otherwise (no soundtrack,
// music that did not load, the silent output, music that has ended) it is
// the tick counter, going on from where the music left off. Seeks move the
// music and the show together.
#pragma once

#include <cstdint>

class XSoundTrackResource;

class XShowClock {
public:
    // `music` may be null. The music stops by itself, to the frame, where the
    // show ends at `end` seconds, however long the last frame takes.
    XShowClock(XSoundTrackResource* music, float end) : music_(music), end_(end) {}

    // Show time 0 now; the music starts.
    void start();
    // Moves the show by `ms` (back when negative) from the next now() on.
    void move(int32_t ms);
    // The show time of this frame in seconds, never below 0.
    float now();
    // Sends the music to `seconds`; the show goes on from there.
    void seekTo(float seconds);
    // The music stops.
    void stop();

    // Show and music hold where they are; resume goes on from there.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Show and music go to `seconds` (not below 0) at once; a paused show
    // stays paused there.
    void jumpTo(float seconds);
    // The soundtrack goes away (it is about to be unloaded): the ticks keep
    // the time meanwhile.
    void detach();
    // Another soundtrack (may be null) and end take over at the show time
    // the clock stands at.
    void attach(XSoundTrackResource* music, float end);

    // The show now ends at `end` seconds (an edit moved its last interval):
    // the music stops there instead.
    void endAt(float end);

    // True while the music gives the time.
    bool followsMusic() const { return followsMusic_; }

private:
    bool listen(double& heard, double& mixed) const;
    // The tick counter goes on from `seconds` now.
    void followTicks(double seconds);
    // The music gives the time: `seconds` once what is mixed from now is heard.
    void followMusic(double seconds, double mixed);

    XSoundTrackResource* music_;
    double end_;
    bool followsMusic_ = false;
    uint32_t startTick_ = 0;  // on the tick counter: the tick of show time 0
    double anchorShow_ = 0;   // on the music: show time when the music reaches...
    double anchorHeard_ = 0;  // ...this many seconds heard
    int32_t pendingMs_ = 0;   // moves not yet sent to the music
    double last_ = 0;         // the last time given
    bool stopSet_ = false;    // the music was told where the show ends
    bool paused_ = false;
};
