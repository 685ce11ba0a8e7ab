#pragma once

#include <string>

// A fresh folder below /tmp, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to the file at `relative`, making its folders.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);

// The working folder of the process, set for a scope: the show's root, from
// which relative names are found.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::string previous_;
};

// A zip archive of stored (uncompressed) entries.
class ZipWriter {
public:
    void add(const std::string& name, const std::string& content);
    void save(const std::string& path) const;

private:
    std::string data_;
    std::string directory_;
    int entries_ = 0;
};
