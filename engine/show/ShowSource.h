// Where a show's files are: a show folder, or a packed show (a zip archive
// holding options.xml and script/demo.zrk). Everything is found from the
// show's root, never from the working directory.
#pragma once

#include <string>

class CXXfs;

class ShowSource {
public:
    static constexpr const char* kOptions = "options.xml";
    static constexpr const char* kScript = "script/demo.zrk";

    // `path`: a folder or a zip file; empty is the working directory. The
    // engine's files are confined to the show and a packed show's archive
    // is mounted in them, once. False, with the reason, when it is neither
    // or lacks the show's two documents.
    bool open(const std::string& path, CXXfs& files, std::string& error);

    bool packed() const { return packed_; }
    // The folder or the archive, as an absolute path.
    const std::string& path() const { return path_; }
    // What the show calls itself in messages: the path as the user gave it.
    const std::string& displayName() const { return display_; }
    // What the script's file names are read below: the folder with a
    // separator, or nothing for a packed show (its names are the archive's).
    std::string basePath() const { return packed_ ? std::string() : path_ + "/"; }
    // The folder the show's files are read from and below only: its own, or
    // the archive's.
    std::string folder() const { return packed_ ? path_.substr(0, path_.find_last_of('/') + 1) : path_; }
    // Where a message should say a document is: "show/script/demo.zrk".
    std::string displayPath(const std::string& name) const;

    // A whole document of the show (kOptions, kScript) through the engine's
    // files, which hold the archive of a packed show; false when missing.
    bool read(CXXfs& files, const std::string& name, std::string& bytes) const;

private:
    bool packed_ = false;
    std::string path_;
    std::string display_;
};
