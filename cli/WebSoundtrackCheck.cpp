/*
 * Looks at the bytes of a streamed soundtrack, not at its file name, to tell whether it is an MP3.
 * The whole file is loaded through the player's file system, and libsndfile opens it in memory by
 * way of the callbacks below. Only the MPEG format gives a message; every other outcome, a file
 * that does not load included, gives an empty string.
 */
#include "WebSoundtrackCheck.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Vestara.h"
#include "quenda/Quenda.h"
#include "resources/XMusicPlayer.h"
#include "resources/XSoundTrackResource.h"
#include "show/Show.h"

namespace {

// libsndfile reads the soundtrack's bytes in place, through these.
struct Bytes {
    // Held by reference, so the vector must outlive the open sound file.
    const std::vector<uint8_t>& data;
    // Stays between 0 and the size, which seek and read both keep to.
    sf_count_t at = 0;
};

sf_count_t length(void* user) { return static_cast<sf_count_t>(static_cast<Bytes*>(user)->data.size()); }
// With 100 bytes, an offset of -10 from SEEK_END lands on 90. The end itself is a valid place;
// anything outside gives -1 and leaves the position alone.
sf_count_t seek(sf_count_t offset, int whence, void* user) {
    Bytes& b = *static_cast<Bytes*>(user);
    const sf_count_t size = static_cast<sf_count_t>(b.data.size());
    const sf_count_t at = offset + (whence == SEEK_CUR ? b.at : whence == SEEK_END ? size : 0);
    if (at < 0 || at > size) return -1;
    b.at = at;
    return at;
}
// Gives fewer bytes than asked near the end, and 0 at it.
sf_count_t read(void* buffer, sf_count_t count, void* user) {
    Bytes& b = *static_cast<Bytes*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, static_cast<sf_count_t>(b.data.size()) - b.at));
    if (n > 0) std::memcpy(buffer, b.data.data() + b.at, static_cast<size_t>(n));
    b.at += n;
    return n;
}
sf_count_t write(const void*, sf_count_t, void*) { return 0; }
sf_count_t tell(void* user) { return static_cast<Bytes*>(user)->at; }

// The sound file's major format (SF_FORMAT_WAV...), or 0 when it is none.
int majorFormat(const std::vector<uint8_t>& data) {
    // The callbacks must stand in the order of libsndfile's struct.
    SF_VIRTUAL_IO io = {length, seek, read, write, tell};
    Bytes bytes{data};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &bytes);
    if (!file) return 0;
    sf_close(file);
    // The format also carries the sample encoding and byte order; the mask leaves the container
    // type alone.
    return info.format & SF_FORMAT_TYPEMASK;
}

}  // namespace

std::string WebSoundtrackCheck::silentInBrowser(Show& show) {
    const XSoundTrackResource* music = show.music();
    if (!music || !music->getPlayer() || music->getPlayer()->getKind() != XMusicPlayer::STREAM) return "";
    const std::string name = music->getFileName();
    std::vector<uint8_t> data;
    if (!show.player().getQuenda()->Xfs()->LoadFile((show.source().basePath() + name).c_str(), data,
                                                     quenda::kMusicLimit)) {
        return "";
    }
    if (majorFormat(data) != SF_FORMAT_MPEG) return "";
    return show.source().displayPath(CXXfs::NormalizePath(name.c_str())) +
           ": MP3 plays silent in the browser; modules, WAV, Ogg Vorbis, FLAC and Opus play there";
}
