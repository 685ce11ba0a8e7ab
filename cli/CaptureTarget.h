// Where a capture goes and how it gets there: OUT names an MP4 or Matroska
// file, or a numbered picture sequence ("frames/%05d.png") with a WAV of the
// music beside it. Everything is written under temporary names beside OUT
// and takes OUT's names only once complete, so a capture that fails or is
// stopped leaves nothing under them.
#pragma once

#include <string>
#include <vector>

class CaptureTarget {
public:
    enum class Kind { Mp4, Matroska, Pictures };

    CaptureTarget() = default;
    ~CaptureTarget();  // removes what commit() did not take
    CaptureTarget(const CaptureTarget&) = delete;
    CaptureTarget& operator=(const CaptureTarget&) = delete;

    // Reads OUT's kind from its name; false, with the reason, for a name of
    // no kind we write.
    bool parse(const std::string& out, std::string& error);
    // False, with the reason, when OUT's folder cannot be written or (unless
    // `replace`) one of the `frames` files it names exists.
    bool check(long long frames, bool withAudio, bool replace, std::string& error) const;

    Kind kind() const { return kind_; }
    const std::string& out() const { return out_; }

    // Makes the temporary file (a file kind) or folder (pictures).
    bool prepare(std::string& error);
    // The temporary file a video is written to.
    const std::string& videoFile() const { return temporary_; }
    // The temporary names of picture n and of the music.
    std::string pictureFile(long long n) const { return temporary_ + "/" + pictureName(n); }
    std::string musicFile() const { return temporary_ + "/" + musicName_; }
    // Where picture n and the music go in the end (pictures only).
    std::string pictureOut(long long n) const { return folder_ + pictureName(n); }
    std::string musicOut() const { return folder_ + musicName_; }

    // Gives the written files their final names; false, with the reason,
    // when one of them cannot be (then nothing more is moved).
    bool commit(long long frames, bool withAudio, bool replace, std::string& error);
    // Removes everything written.
    void discard();

private:
    std::string pictureName(long long n) const;
    bool move(const std::string& from, const std::string& to, bool replace, std::string& error) const;

    Kind kind_ = Kind::Mp4;
    std::string out_;
    std::string folder_;  // OUT's folder, with a trailing separator ("" for the working one)
    // A sequence's file names: prefix, the frame number padded to `width_`
    // (with zeros when `zeros_`), suffix.
    std::string prefix_, suffix_;
    int width_ = 0;
    bool zeros_ = false;
    std::string musicName_;
    std::string temporary_;
    bool committed_ = false;
};
