/*
 * Writes each file's local header and body as soon as it is added and keeps an entry to remember
 * it by; finish then writes the central directory from those entries, and the end record. The
 * running count of written bytes gives each entry its offset and the directory its start, so
 * whatever goes to the stream before the directory must be counted. Call finish once, after the
 * last add. Write errors show up there, not in add.
 */
#include "ZipFileWriter.h"

#include <zlib.h>

namespace {

// Zip's records are little-endian whatever the machine.
void put16(std::string& out, uint32_t v) {
    // Low byte first, and only the low 16 bits count: put32 of 0x04034b50 gives the bytes 50 4B 03
    // 04.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Raw deflate, as zip holds it; empty when it does not make the data smaller.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& data) {
    // Negative window bits ask zlib for bare deflate data, without the header and checksum of its
    // own format, which zip does not hold.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case, so that a single call with Z_FINISH can complete.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Empty data ends here too: deflate makes some bytes out of none, so the entry is stored.
    if (done != Z_STREAM_END || out.size() >= data.size()) return {};
    return out;
}

}  // namespace

ZipFileWriter::ZipFileWriter(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {}

bool ZipFileWriter::add(const std::string& name, const std::vector<uint8_t>& data) {
    // Keeps the size and the offset within the 32-bit fields they are cast to below.
    if (entries_.size() >= kMostEntries || data.size() > kMostBytes || at_ > kMostBytes) return false;
    Entry e;
    e.name = name;
    e.size = static_cast<uint32_t>(data.size());
    // Taken over the original data, not the packed body, as zip wants it.
    e.crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    const std::vector<uint8_t> packed = deflated(data);
    e.method = packed.empty() ? 0 : 8;
    const std::vector<uint8_t>& body = packed.empty() ? data : packed;
    e.stored = static_cast<uint32_t>(body.size());
    e.offset = static_cast<uint32_t>(at_);
    // The body is already packed in memory, so the checksum and both sizes can go ahead of it.
    std::string header;
    put32(header, 0x04034b50);
    put16(header, 20);      // version needed: deflate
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
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
    out_.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    // The fixed part of the header is 30 bytes: a first file "a.txt" with 10 stored bytes puts the
    // next entry at 30 + 5 + 10 = 45.
    at_ += header.size() + body.size();
    entries_.push_back(std::move(e));
    return true;
}

bool ZipFileWriter::finish(std::string& error) {
    std::string central;
    for (const Entry& e : entries_) {
        // These fields repeat the local header's, so a change to the version, flags, method or
        // date there belongs here too.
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
        // The file mode sits in the high 16 bits, which readers take as Unix's because of the
        // "made by" field above.
        put32(central, 0100644u << 16);  // a plain file
        put32(central, e.offset);
        central += e.name;
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<uint32_t>(entries_.size()));
    put16(end, static_cast<uint32_t>(entries_.size()));
    put32(end, static_cast<uint32_t>(central.size()));
    // The directory starts where the last body ended; its own bytes are not counted in at_.
    put32(end, static_cast<uint32_t>(at_));
    put16(end, 0);
    out_.write(central.data(), static_cast<std::streamsize>(central.size()));
    out_.write(end.data(), static_cast<std::streamsize>(end.size()));
    out_.close();
    // Closing flushes what is buffered, and a stream keeps its error state, so this one test
    // covers every write since the file was opened.
    if (!out_) {
        error = path_ + ": cannot be written";
        return false;
    }
    return true;
}
