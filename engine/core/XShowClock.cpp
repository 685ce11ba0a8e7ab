#include "core/XShowClock.h"

#include <algorithm>
#include <cmath>

#include "quenda/Ticks.h"
#include "resources/XSoundTrackResource.h"

bool XShowClock::listen(double& heard, double& mixed) const {
    const XMusicPlayer* player = music_ ? music_->getPlayer() : nullptr;
    return player && music_->isPlaying() && player->listen(heard, mixed);
}

void XShowClock::followTicks(double seconds) {
    followsMusic_ = false;
    // Whole ticks, rounded up: the show never goes back at the handover.
    startTick_ = GetTickCount() - static_cast<uint32_t>(std::ceil(seconds * 1000));
    pendingMs_ = 0;
}

void XShowClock::followMusic(double seconds, double mixed) {
    followsMusic_ = true;
    anchorShow_ = seconds;
    anchorHeard_ = mixed;
    pendingMs_ = 0;
    music_->getPlayer()->stopAt(mixed + std::max(0.0, end_ - seconds));
    stopSet_ = true;
}

void XShowClock::endAt(float end) {
    end_ = end;
    if (followsMusic_ && stopSet_ && music_) {
        music_->getPlayer()->stopAt(anchorHeard_ + std::max(0.0, end_ - anchorShow_));
    }
}

void XShowClock::start() {
    startTick_ = GetTickCount();
    followsMusic_ = false;
    pendingMs_ = 0;
    last_ = 0;
    if (!music_) return;
    music_->play();
    double heard = 0, mixed = 0;
    if (listen(heard, mixed)) followMusic(0, mixed);
}

void XShowClock::move(int32_t ms) {
    if (followsMusic_) {
        pendingMs_ += ms;
    } else {
        startTick_ -= static_cast<uint32_t>(ms);
    }
}

float XShowClock::now() {
    if (paused_) return static_cast<float>(last_);
    if (followsMusic_) {
        double heard = 0, mixed = 0;
        if (listen(heard, mixed)) {
            // Until the music sent to a new time reaches the listener, the
            // show waits at that time.
            const double t = anchorShow_ + std::max(0.0, heard - anchorHeard_) + pendingMs_ * 0.001;
            last_ = std::max(0.0, t);
            return static_cast<float>(last_);
        }
        // The music has ended: the ticks take over without a jump.
        followTicks(last_ + pendingMs_ * 0.001);
    }
    const uint32_t tick = GetTickCount();
    // Seeking back past the start stops at 0 instead of wrapping to the far
    // end of the counter.
    if (static_cast<int32_t>(tick - startTick_) < 0) startTick_ = tick;
    const float t = static_cast<float>(tick - startTick_) * 0.001f;
    last_ = t;
    return t;
}

void XShowClock::seekTo(float seconds) {
    if (!music_) return;
    music_->setTime(seconds);
    double heard = 0, mixed = 0;
    if (listen(heard, mixed)) {
        followMusic(seconds, mixed);
    } else if (followsMusic_) {
        followTicks(seconds);
    }
}

void XShowClock::pause() {
    if (paused_) return;
    now();
    paused_ = true;
    if (music_ && music_->isPlaying()) music_->pause();
}

void XShowClock::resume() {
    if (!paused_) return;
    paused_ = false;
    if (music_) music_->play();
    // The music starts again exactly under the picture: what the output still
    // held when it paused is played again.
    jumpTo(static_cast<float>(last_));
}

void XShowClock::jumpTo(float seconds) {
    const double t = std::max(0.0f, seconds);
    last_ = t;
    if (music_) music_->setTime(static_cast<float>(t));
    double heard = 0, mixed = 0;
    if (!paused_ && listen(heard, mixed)) {
        followMusic(t, mixed);
    } else {
        followTicks(t);
    }
}

void XShowClock::detach() {
    if (!paused_) now();
    if (music_) stop();
    music_ = nullptr;
    followTicks(last_);
}

void XShowClock::attach(XSoundTrackResource* music, float end) {
    music_ = music;
    end_ = end;
    if (music_ && !paused_) music_->play();
    jumpTo(static_cast<float>(last_));
}

void XShowClock::stop() {
    if (music_) {
        music_->stop();
        if (stopSet_) music_->getPlayer()->stopAt(-1);
        stopSet_ = false;
    }
    followsMusic_ = false;
}
