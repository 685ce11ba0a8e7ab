/*
 * Writes each captured frame as its own PNG and appends its music to one WAV that stays open for
 * the whole capture. open() has to come first, as it stores the picture size and creates the WAV;
 * finish() closes it. Without audio `music_` stays null, and the music steps are skipped.
 */
#include "PictureSequenceWriter.h"

#include <sndfile.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// Gives 0 when the file cannot be examined, so the byte count comes out lower but the capture goes
// on.
uint64_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

PictureSequenceWriter::PictureSequenceWriter(std::function<std::string(long long)> pictureFile, std::string musicFile)
    : pictureFile_(std::move(pictureFile)), musicFile_(std::move(musicFile)) {}

PictureSequenceWriter::~PictureSequenceWriter() {
    // Reached with an open file when the capture ended without finish().
    if (music_) sf_close(music_);
}

bool PictureSequenceWriter::open(const CaptureFormat& format, std::string& error) {
    format_ = format;
    if (!format.audio) return true;
    SF_INFO info{};
    info.samplerate = static_cast<int>(format.rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    music_ = sf_open(musicFile_.c_str(), SFM_WRITE, &info);
    if (!music_) {
        // There is no handle after a failed open, so libsndfile is asked with null for its last
        // open error.
        error = musicFile_ + ": cannot be written: " + sf_strerror(nullptr);
        return false;
    }
    // Without the peak chunk's time stamp: the same capture makes the same bytes.
    sf_command(music_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    return true;
}

bool PictureSequenceWriter::write(const uint8_t* rgba, const float* stereo, uint32_t samples, std::string& error) {
    const std::string file = pictureFile_(next_);
    if (!stbi_write_png(file.c_str(), format_.width, format_.height, 4, rgba, format_.width * 4)) {
        error = file + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    bytes_ += sizeOf(file);
    // Advances once the picture is written, so numbers start at 0 and have no gaps.
    ++next_;
    if (music_ && samples > 0) {
        if (sf_writef_float(music_, stereo, samples) != static_cast<sf_count_t>(samples)) {
            error = musicFile_ + ": cannot be written: " + sf_strerror(music_);
            return false;
        }
        // A stereo frame is two 4-byte floats: 735 frames add 5880 bytes. The WAV header is not
        // counted.
        bytes_ += samples * 8ull;
    }
    return true;
}

bool PictureSequenceWriter::finish(std::string& error) {
    if (!music_) return true;
    // Closing writes the header's lengths.
    const int failed = sf_close(music_);
    // Cleared even when closing failed, because the handle is gone either way and the destructor
    // must not close it again.
    music_ = nullptr;
    if (failed) {
        error = musicFile_ + ": cannot be written: " + sf_error_number(failed);
        return false;
    }
    return true;
}
