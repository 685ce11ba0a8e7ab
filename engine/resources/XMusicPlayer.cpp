#include "resources/XMusicPlayer.h"

#include <cstdio>

#include "quenda/Quenda.h"
#include "quenda/Report.h"

namespace {
// Loop, soft ramps, wide stereo, notes cut when the position moves.
const uint32_t kModuleFlags = XAUDIO_LOOP | XAUDIO_MUSIC_RAMPS | XAUDIO_MUSIC_SURROUND | XAUDIO_MUSIC_POSRESET;
// Shows have always asked for the output with this flag first; the output
// takes no flags today, so the second attempt only matters if it ever does.
const uint32_t kInitFlags = 4;
}  // namespace

// Without a sound card the silent output keeps the music's time, so seeking
// and positions work the same.
XMusicPlayer::XMusicPlayer(const CQuenda* quenda) : quenda_(quenda) {
    CXAudio* audio = quenda_->Audio();
    if (!audio->Init(1, XAUDIO_RATE, kInitFlags) && !audio->Init(1, XAUDIO_RATE, 0)) audio->Init(0, XAUDIO_RATE, 0);
    audio->SetVolume(100);
}

void* XMusicPlayer::readFile(const std::string& path, uint32_t& size, bool& found) const {
    CXXfs* files = quenda_->Xfs();
    const XFILE file = files->OpenFile(path.c_str());
    found = file != 0;
    size = files->GetFileSize(file);
    void* block = quenda_->Mem()->GetMem(size);
    files->ReadFile(file, block, size);
    files->CloseFile(file);
    return block;
}

void XMusicPlayer::load(const std::string& path) {
    release();
    CXAudio* audio = quenda_->Audio();
    uint32_t size = 0;
    bool found = false;
    void* block = readFile(path, size, found);
    if (!found) {
        quenda::reportf("AUDIO", "cannot load \"%s\": the file does not exist",
                        CXXfs::NormalizePath(path.c_str()).c_str());
        return;
    }
    music_ = audio->MusicLoad(block, size, kModuleFlags);
    quenda_->Mem()->FreeMem(block, size);
    if (music_) {
        kind_ = MODULE;
        return;
    }

    // Read again: the stream decodes from this block and owns it from here.
    block = readFile(path, size, found);
    stream_ = audio->StreamCreate(block, size, 0);
    if (stream_) {
        kind_ = STREAM;
        return;
    }
    quenda_->Mem()->FreeMem(block, size);
    quenda::reportf("AUDIO", "cannot load \"%s\": neither a module nor a sound file (%s)",
                    CXXfs::NormalizePath(path.c_str()).c_str(), audio->ErrorText().c_str());
}

void XMusicPlayer::play() {
    CXAudio* audio = quenda_->Audio();
    audio->Start();
    if (kind_ == MODULE) audio->MusicPlay(music_);
    if (kind_ == STREAM) audio->StreamPlay(stream_, false, 0);
}

void XMusicPlayer::stop() {
    CXAudio* audio = quenda_->Audio();
    audio->Stop();
    if (kind_ != NONE) audio->ChannelSetPosition(getChannel(), 0);
}

void XMusicPlayer::pause() { quenda_->Audio()->Pause(); }

void XMusicPlayer::setTime(float seconds, bool resume) {
    if (kind_ == NONE) return;
    CXAudio* audio = quenda_->Audio();
    const XCHANNEL channel = getChannel();
    const uint64_t at = audio->ChannelSeconds2Bytes(channel, seconds);
    audio->ChannelSetPosition(channel, at);
    if (resume && !audio->ChannelIsPlaying(channel) && at < audio->ChannelGetLength(channel)) {
        audio->ChannelPlay(channel, false);
    }
}

void XMusicPlayer::stopAt(double mixed) {
    if (kind_ != NONE) quenda_->Audio()->ChannelStopAt(getChannel(), mixed);
}

bool XMusicPlayer::listen(double& heard, double& mixed) const {
    CXAudio* audio = quenda_->Audio();
    if (kind_ == NONE || audio->GetDevice() != 1) return false;
    const XCHANNEL channel = getChannel();
    mixed = audio->ChannelGetMixedSeconds(channel);
    heard = audio->ChannelGetHeardSeconds(channel);
    return audio->ChannelIsPlaying(channel) || heard < mixed;
}

void XMusicPlayer::release() {
    if (kind_ != NONE) quenda_->Audio()->ChannelFree(getChannel());
    kind_ = NONE;
    music_ = stream_ = 0;
}
