#include "files/ZipDirectory.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace quenda {
namespace {

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
uint64_t le64(const uint8_t* p) { return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32; }

const uint32_t kLocalHeader = 0x04034b50;
const uint32_t kCentralHeader = 0x02014b50;
const uint32_t kEnd = 0x06054b50;
const uint32_t kEnd64Locator = 0x07064b50;
const uint32_t kEnd64 = 0x06064b50;
const size_t kEndSize = 22;
const size_t kCentralSize = 46;

bool readAt(std::ifstream& in, uint64_t at, size_t size, std::vector<uint8_t>& out) {
    out.resize(size);
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)));
}

}  // namespace

uint32_t zipCrc(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

ZipDirectory::State ZipDirectory::read(const std::string& path) {
    crcs_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return State::NotZip;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length <= 0) return State::NotZip;
    const uint64_t fileSize = static_cast<uint64_t>(length);
    std::vector<uint8_t> head;
    const bool startsAsZip = readAt(in, 0, std::min<uint64_t>(4, fileSize), head) && head.size() == 4 &&
                             le32(head.data()) == kLocalHeader;

    // The end record sits in the last 22 bytes, or before a comment of up to 64 KB.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndSize + 0xFFFF);
    std::vector<uint8_t> tail;
    if (!readAt(in, fileSize - tailSize, static_cast<size_t>(tailSize), tail)) return State::NotZip;
    int64_t end = -1;
    for (int64_t i = static_cast<int64_t>(tailSize) - static_cast<int64_t>(kEndSize); i >= 0; --i) {
        const uint8_t* p = tail.data() + i;
        if (le32(p) == kEnd && static_cast<uint64_t>(i) + kEndSize + le16(p + 20) <= tailSize) {
            end = i;
            break;
        }
    }
    if (end < 0) return startsAsZip ? State::Truncated : State::NotZip;
    const uint8_t* e = tail.data() + end;
    const uint64_t endAt = fileSize - tailSize + static_cast<uint64_t>(end);
    uint64_t count = le16(e + 10);
    uint64_t directorySize = le32(e + 12);
    uint64_t directoryOffset = le32(e + 16);
    uint64_t directoryEnd = endAt;
    if (end >= 20 && le32(e - 20) == kEnd64Locator) {
        std::vector<uint8_t> record;
        const uint64_t at = le64(e - 20 + 8);
        if (!readAt(in, at, 56, record) || le32(record.data()) != kEnd64) return State::Damaged;
        count = le64(record.data() + 32);
        directorySize = le64(record.data() + 40);
        directoryOffset = le64(record.data() + 48);
        directoryEnd = at;
    }
    // Bytes put before the archive (a self-extracting stub) shift every offset alike.
    if (directorySize > directoryEnd) return State::Damaged;
    const uint64_t directoryAt = directoryEnd - directorySize;
    if (directoryAt < directoryOffset) return State::Damaged;
    std::vector<uint8_t> directory;
    if (!readAt(in, directoryAt, static_cast<size_t>(directorySize), directory)) return State::Damaged;
    size_t at = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (at + kCentralSize > directory.size()) return State::Damaged;
        const uint8_t* c = directory.data() + at;
        if (le32(c) != kCentralHeader) return State::Damaged;
        const size_t nameLength = le16(c + 28);
        const size_t recordSize = kCentralSize + nameLength + le16(c + 30) + le16(c + 32);
        if (at + recordSize > directory.size()) return State::Damaged;
        const std::string name(reinterpret_cast<const char*>(c + kCentralSize), nameLength);
        if (!name.empty() && name.back() != '/') crcs_[name] = le32(c + 16);
        at += recordSize;
    }
    return State::Readable;
}

bool ZipDirectory::crcOf(const std::string& name, uint32_t& crc) const {
    auto it = crcs_.find(name);
    if (it == crcs_.end()) return false;
    crc = it->second;
    return true;
}

const char* ZipDirectory::describe(State state) {
    switch (state) {
        case State::NotZip: return "it is not a zip archive";
        case State::Truncated: return "the archive is truncated: its directory at the end is missing";
        case State::Damaged: return "the archive is damaged: its directory cannot be read";
        case State::Readable: break;
    }
    return "";
}

}  // namespace quenda
