#include "files/ZipDirectory.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "files/DiskFile.h"
#include "files/LetterCase.h"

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
const size_t kEnd64Size = 56;
const size_t kCentralSize = 46;
const uint16_t kZip64Extra = 0x0001;
const uint32_t kZip64Marker = 0xFFFFFFFF;

// A range of the file read front to back through a buffer, so that a large
// directory is never held whole.
class RangeReader {
public:
    RangeReader(int fd, uint64_t at, uint64_t end) : fd_(fd), at_(at), end_(end) {}

    // The next `size` bytes, valid until the next call; null past the end.
    const uint8_t* next(size_t size) {
        if (filled_ - start_ < size) {
            if (start_ > 0) std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
            filled_ -= start_;
            start_ = 0;
            if (buffer_.size() < std::max(size, kChunk)) buffer_.resize(std::max(size, kChunk));
            const uint64_t wanted = std::min<uint64_t>(buffer_.size() - filled_, end_ - at_);
            if (!readFully(fd_, buffer_.data() + filled_, static_cast<size_t>(wanted), at_)) return nullptr;
            at_ += wanted;
            filled_ += static_cast<size_t>(wanted);
            if (filled_ < size) return nullptr;
        }
        const uint8_t* data = buffer_.data() + start_;
        start_ += size;
        return data;
    }

private:
    static constexpr size_t kChunk = 64 * 1024;
    int fd_;
    uint64_t at_;
    uint64_t end_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    size_t filled_ = 0;
};

// The 64-bit sizes and offset of an entry whose 32-bit fields are full
// (0xFFFFFFFF), from its zip64 extra field; false when they are missing.
bool readZip64(const uint8_t* extra, size_t length, ZipEntry& entry, uint64_t& offset) {
    uint64_t* const fields[] = {&entry.size, &entry.compressedSize, &offset};
    bool wanted = false;
    for (uint64_t* field : fields) wanted = wanted || *field == kZip64Marker;
    if (!wanted) return true;
    size_t at = 0;
    while (at + 4 <= length) {
        const uint32_t id = le16(extra + at), size = le16(extra + at + 2);
        if (at + 4 + size > length) return false;
        if (id == kZip64Extra) {
            const uint8_t* p = extra + at + 4;
            const uint8_t* end = p + size;
            for (uint64_t* field : fields) {
                if (*field != kZip64Marker) continue;
                if (end - p < 8) return false;
                *field = le64(p);
                p += 8;
            }
            return true;
        }
        at += 4 + size;
    }
    return false;
}

// A name in lower case, its empty parts left out: the key of the index of
// names in any letter case.
std::string lowerKey(const std::string& name) {
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        if (c == '/' && (key.empty() || key.back() == '/')) continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

// True when `a` comes before `b` in a walk, folder by folder, looking for
// `wanted`: at each folder the exact spelling first, then in order.
bool walkedBefore(const std::vector<std::string>& a, const std::vector<std::string>& b,
                  const std::vector<std::string>& wanted) {
    for (size_t i = 0; i < a.size() && i < b.size() && i < wanted.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (a[i] == wanted[i] || b[i] == wanted[i]) return a[i] == wanted[i];
        return a[i] < b[i];
    }
    return false;
}

// True when the end record's signature is anywhere in the file's last
// 64 KB and a little more, whatever follows it. Such a file is a broken zip,
// never another kind of archive: the general reader would take it for a zip
// and trust its records.
bool endSignatureNear(int fd, uint64_t fileSize) {
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndSize + 0xFFFF + 4096);
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    if (tailSize < 4 || !readFully(fd, tail.data(), tail.size(), fileSize - tailSize)) return false;
    for (size_t i = 0; i + 4 <= tail.size(); ++i) {
        if (le32(tail.data() + i) == kEnd) return true;
    }
    return false;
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

ZipDirectory::State ZipDirectory::read(int fd, uint64_t fileSize) {
    entries_.clear();
    byName_.clear();
    folders_.clear();
    byLowerName_.clear();
    if (fileSize == 0) return State::NotZip;
    uint8_t head[4] = {};
    const bool startsAsZip = fileSize >= 4 && readFully(fd, head, 4, 0) && le32(head) == kLocalHeader;

    // The end record sits in the last 22 bytes, or before a comment of up to 64 KB.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndSize + 0xFFFF);
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    if (!readFully(fd, tail.data(), tail.size(), fileSize - tailSize)) return State::NotZip;
    int64_t end = -1;
    for (int64_t i = static_cast<int64_t>(tailSize) - static_cast<int64_t>(kEndSize); i >= 0; --i) {
        const uint8_t* p = tail.data() + i;
        if (le32(p) == kEnd && static_cast<uint64_t>(i) + kEndSize + le16(p + 20) <= tailSize) {
            end = i;
            break;
        }
    }
    if (end < 0) {
        if (startsAsZip) return State::Truncated;
        return endSignatureNear(fd, fileSize) ? State::Damaged : State::NotZip;
    }
    const uint8_t* e = tail.data() + end;
    const uint64_t endAt = fileSize - tailSize + static_cast<uint64_t>(end);
    uint64_t count = le16(e + 10);
    uint64_t directorySize = le32(e + 12);
    uint64_t directoryOffset = le32(e + 16);
    uint64_t directoryEnd = endAt;
    if (end >= 20 && le32(e - 20) == kEnd64Locator) {
        // Where the locator says, or, in an archive behind a stub, just before the locator.
        uint8_t record[kEnd64Size];
        const uint64_t locatorAt = endAt - 20;
        uint64_t at = le64(e - 20 + 8);
        const auto isRecord = [&](uint64_t where) {
            return where + kEnd64Size <= locatorAt && readFully(fd, record, sizeof record, where) &&
                   le32(record) == kEnd64;
        };
        if (!isRecord(at)) {
            at = locatorAt >= kEnd64Size ? locatorAt - kEnd64Size : 0;
            if (!isRecord(at)) return State::Damaged;
        }
        count = le64(record + 32);
        directorySize = le64(record + 40);
        directoryOffset = le64(record + 48);
        directoryEnd = at;
    }
    // Bytes put before the archive (a self-extracting stub) shift every offset alike.
    if (directorySize > directoryEnd) return State::Damaged;
    const uint64_t directoryAt = directoryEnd - directorySize;
    if (directoryAt < directoryOffset) return State::Damaged;
    const uint64_t shift = directoryAt - directoryOffset;
    // Every record takes 46 bytes at least: a count the directory cannot hold is a lie.
    if (count > directorySize / kCentralSize) return State::Damaged;
    entries_.reserve(static_cast<size_t>(count));
    RangeReader reader(fd, directoryAt, directoryEnd);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* c = reader.next(kCentralSize);
        if (!c || le32(c) != kCentralHeader) return State::Damaged;
        ZipEntry entry;
        const bool dosNames = le16(c + 4) >> 8 == 0;
        entry.flags = static_cast<uint16_t>(le16(c + 8));
        entry.method = static_cast<uint16_t>(le16(c + 10));
        entry.crc = le32(c + 16);
        entry.compressedSize = le32(c + 20);
        entry.size = le32(c + 24);
        const size_t nameLength = le16(c + 28), extraLength = le16(c + 30), commentLength = le16(c + 32);
        uint64_t offset = le32(c + 42);
        const uint8_t* v = reader.next(nameLength + extraLength + commentLength);
        if (!v || !readZip64(v + nameLength, extraLength, entry, offset)) return State::Damaged;
        if (offset > std::numeric_limits<uint64_t>::max() - shift) return State::Damaged;
        entry.localHeader = offset + shift;
        entry.name.assign(reinterpret_cast<const char*>(v), nameLength);
        // Archivers on DOS and Windows may separate folders with backslashes.
        if (dosNames) std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        entries_.push_back(std::move(entry));
    }
    index();
    return State::Readable;
}

void ZipDirectory::index() {
    byName_.reserve(entries_.size());
    byLowerName_.reserve(entries_.size());
    folders_.emplace("", std::vector<std::string>());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string& name = entries_[i].name;
        if (name.empty()) continue;
        if (name.back() == '/') {
            addToFolders(name.substr(0, name.size() - 1), true);
        } else if (byName_.emplace(std::string_view(name), i).second) {
            // The first of two entries of one name is the one read.
            addToFolders(name, false);
            byLowerName_[lowerKey(name)].push_back(i);
        }
    }
}

void ZipDirectory::addToFolders(const std::string& name, bool folder) {
    // A folder named already has its place in its parent, and its parent too.
    if (folder && !folders_.emplace(name, std::vector<std::string>()).second) return;
    std::string path = name;
    for (;;) {
        const size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        auto placed = folders_.emplace(parent, std::vector<std::string>());
        placed.first->second.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
        if (!placed.second || parent.empty()) return;
        path = parent;
    }
}

const ZipEntry* ZipDirectory::find(const std::string& name) const {
    auto it = byName_.find(std::string_view(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::string ZipDirectory::findInAnyCase(const std::string& name) const {
    auto it = byLowerName_.find(lowerKey(name));
    if (it == byLowerName_.end()) return std::string();
    const std::vector<std::string> wanted = pathParts(name);
    const ZipEntry* best = nullptr;
    std::vector<std::string> bestParts;
    for (size_t index : it->second) {
        std::vector<std::string> parts = pathParts(entries_[index].name);
        if (!best || walkedBefore(parts, bestParts, wanted)) {
            best = &entries_[index];
            bestParts = std::move(parts);
        }
    }
    return best->name;
}

bool ZipDirectory::isFolder(const std::string& name) const { return name.empty() || folders_.count(name) > 0; }

std::vector<std::string> ZipDirectory::list(const std::string& folder) const {
    auto it = folders_.find(folder);
    return it == folders_.end() ? std::vector<std::string>() : it->second;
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
