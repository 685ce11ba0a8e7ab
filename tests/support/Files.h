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

// Makes a sparse file of `size` bytes: large on disk for the cost of none.
void sparseFile(const std::string& path, uint64_t size);

// A zip archive written as archivers write it, or with the lies a hostile
// one tells.
class ZipWriter {
public:
    // Its entries' sizes and offsets in zip64 records.
    explicit ZipWriter(bool zip64 = false) : zip64_(zip64) {}
    // A stored (uncompressed) entry.
    void add(const std::string& name, const std::string& content);
    void addDeflated(const std::string& name, const std::string& content);
    // An entry of `method` (0 stored, 8 deflated) whose data is `data` as it
    // stands, declaring `size` bytes of checksum `crc`.
    void addRaw(const std::string& name, uint16_t method, const std::string& data, uint32_t crc, uint64_t size);
    // A folder entry ("data/").
    void addFolder(const std::string& name) { addRaw(name, 0, "", 0, 0); }
    // With the archive's comment; `claimedEntries` (when not negative) is the
    // count its end record declares.
    void save(const std::string& path, const std::string& comment = "", int64_t claimedEntries = -1) const;

private:
    bool zip64_;
    std::string data_;
    std::string directory_;
    int entries_ = 0;
};

// The raw deflate stream of `size` zero bytes, made in a moment from one
// compressed block repeated, and its CRC-32 in `crc`.
std::string deflatedZeros(uint64_t size, uint32_t& crc);
// A PNG of black RGB pixels, made in a moment at any size.
std::string blackPng(uint32_t width, uint32_t height);
// The raw deflate stream of `content`.
std::string deflated(const std::string& content);
// The CRC-32 of `data`.
uint32_t crcOf(const std::string& data);
