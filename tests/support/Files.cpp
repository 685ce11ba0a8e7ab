#include "Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    char pattern[] = "/tmp/vestara-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    const fs::path target = fs::path(path_) / relative;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
    return target.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

WorkingFolder::WorkingFolder(const std::string& folder) : previous_(fs::current_path().string()) {
    fs::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

namespace {

uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

void ZipWriter::add(const std::string& name, const std::string& content) {
    const uint32_t offset = static_cast<uint32_t>(data_.size());
    const uint32_t crc = crc32(content);
    const uint32_t size = static_cast<uint32_t>(content.size());
    put32(data_, 0x04034b50);
    put16(data_, 10);  // version needed
    put16(data_, 0);   // flags
    put16(data_, 0);   // stored
    put16(data_, 0);   // time
    put16(data_, 0x21);  // date 1980-01-01
    put32(data_, crc);
    put32(data_, size);
    put32(data_, size);
    put16(data_, static_cast<uint32_t>(name.size()));
    put16(data_, 0);
    data_ += name;
    data_ += content;

    put32(directory_, 0x02014b50);
    put16(directory_, 20);
    put16(directory_, 10);
    put16(directory_, 0);
    put16(directory_, 0);
    put16(directory_, 0);
    put16(directory_, 0x21);
    put32(directory_, crc);
    put32(directory_, size);
    put32(directory_, size);
    put16(directory_, static_cast<uint32_t>(name.size()));
    put16(directory_, 0);
    put16(directory_, 0);
    put16(directory_, 0);
    put16(directory_, 0);
    put32(directory_, 0);
    put32(directory_, offset);
    directory_ += name;
    ++entries_;
}

void ZipWriter::save(const std::string& path) const {
    std::string out = data_ + directory_;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries_));
    put16(out, static_cast<uint32_t>(entries_));
    put32(out, static_cast<uint32_t>(directory_.size()));
    put32(out, static_cast<uint32_t>(data_.size()));
    put16(out, 0);
    std::ofstream(path, std::ios::binary) << out;
}
