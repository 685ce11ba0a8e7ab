#include "ShowPacker.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "quenda/FileLimits.h"

namespace {

// Zip's records are little-endian whatever the machine.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint32_t size = 0;
    uint32_t stored = 0;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint32_t offset = 0;
};

// Raw deflate, as zip holds it; empty when it does not make the data smaller.
std::string deflated(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (done != Z_STREAM_END || out.size() >= data.size()) return "";
    return out;
}

class Walk {
public:
    Walk(const std::string& root, std::FILE* notes) : root_(root), notes_(notes) {}

    // Every file below `relative` ("" the root), in a stable order.
    bool files(const std::string& relative, std::vector<std::string>& out, std::string& error) {
        const std::string path = relative.empty() ? root_ : root_ + "/" + relative;
        DIR* dir = opendir(path.c_str());
        if (!dir) {
            error = path + ": cannot be read";
            return false;
        }
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            const std::string inner = relative.empty() ? n : relative + "/" + n;
            const std::string full = root_ + "/" + inner;
            char real[PATH_MAX];
            struct stat st {};
            if (!realpath(full.c_str(), real) || ::stat(real, &st) != 0) {
                std::fprintf(notes_, "vestara: %s: a link to nothing, left out\n", full.c_str());
                continue;
            }
            const std::string resolved = real;
            if (resolved != root_ && resolved.compare(0, root_.size() + 1, root_ + "/") != 0) {
                std::fprintf(notes_, "vestara: %s: leads outside the show, left out\n", full.c_str());
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (!files(inner, out, error)) return false;
            } else if (S_ISREG(st.st_mode)) {
                out.push_back(inner);
            }
        }
        return true;
    }

private:
    std::string root_;
    std::FILE* notes_;
};

}  // namespace

bool ShowPacker::pack(const std::string& folder, const std::string& zipPath, std::FILE* notes, std::string& error) {
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) {
        error = folder + ": there is no such folder";
        return false;
    }
    std::vector<std::string> names;
    if (!Walk(real, notes).files("", names, error)) return false;
    if (names.size() > 65535) {
        error = folder + ": the show has more files than one archive holds (65535)";
        return false;
    }
    std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = zipPath + ": cannot be written";
        return false;
    }
    std::vector<Entry> entries;
    uint64_t at = 0;
    for (const std::string& name : names) {
        const std::string path = std::string(real) + "/" + name;
        // Judged by its size before it is read: no reader of the player
        // takes a file larger than this, so it stays out of the memory too.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            error = path + ": cannot be read";
            return false;
        }
        if (static_cast<uint64_t>(st.st_size) > quenda::kAnyFileLimit.bytes) {
            std::fprintf(notes, "vestara: %s: %s; left out\n", path.c_str(),
                         quenda::tooLargeText(static_cast<uint64_t>(st.st_size), quenda::kAnyFileLimit).c_str());
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in && !in.eof()) {
            error = path + ": cannot be read";
            return false;
        }
        const std::string data = bytes.str();
        if (data.size() > UINT32_MAX / 2 || at > UINT32_MAX / 2) {
            error = path + ": the show is too large to pack (2 GB at most)";
            return false;
        }
        Entry e;
        e.name = name;
        e.size = static_cast<uint32_t>(data.size());
        e.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        const std::string packed = deflated(data);
        e.method = packed.empty() ? 0 : 8;
        const std::string& body = packed.empty() ? data : packed;
        e.stored = static_cast<uint32_t>(body.size());
        e.offset = static_cast<uint32_t>(at);
        std::string header;
        put32(header, 0x04034b50);
        put16(header, 20);  // version needed: deflate
        put16(header, 0x0800);  // names in UTF-8
        put16(header, e.method);
        put16(header, 0);
        put16(header, 0x21);  // 1980-01-01: the same bytes from the same show
        put32(header, e.crc);
        put32(header, e.stored);
        put32(header, e.size);
        put16(header, static_cast<uint32_t>(name.size()));
        put16(header, 0);
        header += name;
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        at += header.size() + body.size();
        entries.push_back(e);
    }
    std::string central;
    for (const Entry& e : entries) {
        put32(central, 0x02014b50);
        put16(central, 0x0314);  // made by: Unix, 2.0
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, e.method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, e.crc);
        put32(central, e.stored);
        put32(central, e.size);
        put16(central, static_cast<uint32_t>(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0100644u << 16);  // a plain file
        put32(central, e.offset);
        central += e.name;
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<uint32_t>(entries.size()));
    put16(end, static_cast<uint32_t>(entries.size()));
    put32(end, static_cast<uint32_t>(central.size()));
    put32(end, static_cast<uint32_t>(at));
    put16(end, 0);
    out.write(central.data(), static_cast<std::streamsize>(central.size()));
    out.write(end.data(), static_cast<std::streamsize>(end.size()));
    out.close();
    if (!out) {
        error = zipPath + ": cannot be written";
        return false;
    }
    return true;
}
