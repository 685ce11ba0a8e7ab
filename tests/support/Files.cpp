/*
 * Builds the files that tests feed to the program: temporary folders, sparse files, zip archives
 * and PNGs, some declaring far more content than they store. Zip entries gather in two buffers,
 * local records and central directory, which save() joins and closes with the end records. Huge
 * runs of zeros are assembled from one compressed block, with the checksum computed alongside, so
 * blackPng() never holds its pixels in memory.
 */
#include "Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zlib.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
    char pattern[] = "/tmp/vestara-test-XXXXXX";
    // mkdtemp overwrites the X's in place, which is why the pattern is a writable array and not a
    // pointer to a literal.
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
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

// The old folder is recorded before the change. The working folder belongs to the whole process,
// so other threads see the switch too, and nested scopes must end in reverse order.
WorkingFolder::WorkingFolder(const std::string& folder) : previous_(fs::current_path().string()) {
    fs::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

void sparseFile(const std::string& path, uint64_t size) {
    fs::create_directories(fs::path(path).parent_path());
    // Creates the file, or empties an existing one, because resize_file needs it to exist; growing
    // it then adds a hole that reads as zeros.
    std::ofstream(path, std::ios::binary);
    fs::resize_file(path, size);
}

uint32_t crcOf(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string deflated(const std::string& content) {
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, the form a
    // zip entry holds.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Sized to the worst case, so a single Z_FINISH call completes the stream.
    std::string out(deflateBound(&z, content.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

namespace {

// `size` zero bytes (at most a block) deflated and flushed in full: a full
// flush starts no back-reference before itself, so such pieces follow each
// other in one stream.
std::string flushedZeros(size_t size) {
    const std::string zeros(size, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The extra bytes leave room for the marker that the flush adds after the data.
    std::string out(deflateBound(&z, size) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    // The flush ends on a byte boundary and marks no block as final, so the pieces can be joined
    // as strings and the caller must supply the final block.
    deflate(&z, Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

// A size of 2.5 MiB appends the 1 MiB block twice and then a piece of 524288 zeros. When the size
// is a multiple of 1 MiB the last piece holds no content and leaves the checksum as it was.
std::string deflatedZeros(uint64_t size, uint32_t& crc) {
    const size_t kBlock = 1 << 20;
    const std::string block = flushedZeros(kBlock);
    const std::string zeros(kBlock, '\0');
    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(kBlock));
    std::string out;
    uLong sum = crc32(0, Z_NULL, 0);
    for (uint64_t done = 0; done + kBlock <= size; done += kBlock) {
        out += block;
        // Derives the checksum of the joined data from the two checksums and the second length,
        // without running over the zeros again.
        sum = crc32_combine(sum, blockCrc, static_cast<z_off_t>(kBlock));
    }
    const size_t rest = static_cast<size_t>(size % kBlock);
    out += flushedZeros(rest);
    sum = crc32_combine(sum, crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(rest)),
                        static_cast<z_off_t>(rest));
    crc = static_cast<uint32_t>(sum);
    // The last block: empty, final.
    return out + std::string("\x03\x00", 2);
}

std::string blackPng(uint32_t width, uint32_t height) {
    const auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length counts the data alone, while the checksum covers the type and the data.
    const auto chunk = [&be32](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crcOf(body));
    };
    // Each row: filter 0, then black RGB pixels; all zeros, with zlib's header and Adler-32.
    const uint64_t bytes = static_cast<uint64_t>(height) * (1 + uint64_t{width} * 3);
    // Filled by deflatedZeros() but not needed here: the chunk's checksum is taken over the
    // compressed bytes.
    uint32_t crc = 0;
    // Adler-32 of n zero bytes has 1 in its low half and n mod 65521 in its high half. For 200 x
    // 200 pixels n is 200 * 601 = 120200, so the high half is 54679.
    const std::string stream = "\x78\x01" + deflatedZeros(bytes, crc) + be32(static_cast<uint32_t>(bytes % 65521) << 16 | 1);
    // 8 bits per sample, colour type 2 (RGB), then default compression, default filtering and no
    // interlacing. The explicit length keeps the zero bytes, at which a plain literal would end.
    const std::string header = be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", "");
}

namespace {

// Zip fields are little-endian: 0x1234 is written as 34 12. The wider writers build on this one,
// low half first.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put64(std::string& out, uint64_t v) {
    put32(out, static_cast<uint32_t>(v));
    put32(out, static_cast<uint32_t>(v >> 32));
}

}  // namespace

void ZipWriter::add(const std::string& name, const std::string& content) {
    addRaw(name, 0, content, crcOf(content), content.size());
}

void ZipWriter::addDeflated(const std::string& name, const std::string& content) {
    addRaw(name, 8, deflated(content), crcOf(content), content.size());
}

// `crc` and `size` are written as given, unchecked against `data`, so an entry can declare any
// content size; the compressed size is taken from `data` itself.
void ZipWriter::addRaw(const std::string& name, uint16_t method, const std::string& data, uint32_t crc,
                       uint64_t size) {
    // Taken before anything is appended: this is where the entry's local header starts, and the
    // directory record points back to it.
    const uint64_t offset = data_.size();
    // In zip64 the 32-bit fields are full and the values follow in an extra field.
    const uint32_t kFull = 0xFFFFFFFF;
    std::string extra;
    // Tag 1 marks the zip64 field, and 24 is its length: three values of 8 bytes, in the order
    // content size, compressed size, offset.
    if (zip64_) {
        put16(extra, 1);
        put16(extra, 24);
        put64(extra, size);
        put64(extra, data.size());
        put64(extra, offset);
    }
    put32(data_, 0x04034b50);
    put16(data_, zip64_ ? 45 : 20);  // version needed
    put16(data_, 0);                 // flags
    put16(data_, method);
    put16(data_, 0);     // time
    put16(data_, 0x21);  // date 1980-01-01
    put32(data_, crc);
    put32(data_, zip64_ ? kFull : static_cast<uint32_t>(data.size()));
    put32(data_, zip64_ ? kFull : static_cast<uint32_t>(size));
    put16(data_, static_cast<uint32_t>(name.size()));
    put16(data_, static_cast<uint32_t>(extra.size()));
    data_ += name;
    data_ += extra;
    data_ += data;

    // The directory record repeats the local header's values. It goes to a buffer of its own
    // because the directory must follow the data of all the entries.
    put32(directory_, 0x02014b50);
    put16(directory_, 20);
    put16(directory_, zip64_ ? 45 : 20);
    put16(directory_, 0);
    put16(directory_, method);
    put16(directory_, 0);
    put16(directory_, 0x21);
    put32(directory_, crc);
    put32(directory_, zip64_ ? kFull : static_cast<uint32_t>(data.size()));
    put32(directory_, zip64_ ? kFull : static_cast<uint32_t>(size));
    put16(directory_, static_cast<uint32_t>(name.size()));
    put16(directory_, static_cast<uint32_t>(extra.size()));
    // No entry comment, disk 0, and no internal or external attributes.
    put16(directory_, 0);
    put16(directory_, 0);
    put16(directory_, 0);
    put32(directory_, 0);
    put32(directory_, zip64_ ? kFull : static_cast<uint32_t>(offset));
    directory_ += name;
    directory_ += extra;
    ++entries_;
}

void ZipWriter::save(const std::string& path, const std::string& comment, int64_t claimedEntries) const {
    // A claimed count changes just the number in the end records; the entries written stay the
    // same. Nothing in the writer is altered, so save() can be called again with another claim.
    const uint64_t count = claimedEntries < 0 ? static_cast<uint64_t>(entries_) : static_cast<uint64_t>(claimedEntries);
    std::string out = data_ + directory_;
    if (zip64_) {
        // The record starts right after the directory; the locator below needs this position.
        const uint64_t end64 = out.size();
        put32(out, 0x06064b50);
        // The fields after this one add up to 2 + 2 + 4 + 4 + 4 * 8 = 44 bytes.
        put64(out, 44);  // the record's size past this field
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, directory_.size());
        put64(out, data_.size());
        // The locator sits directly before the classic end record, where readers look for it, and
        // leads them to the zip64 record on disk 0 of 1.
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, end64);
        put32(out, 1);
    }
    const uint32_t kFull16 = 0xFFFF, kFull = 0xFFFFFFFF;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Full fields send the reader to the zip64 record for the real value.
    put16(out, zip64_ ? kFull16 : static_cast<uint32_t>(count));
    put16(out, zip64_ ? kFull16 : static_cast<uint32_t>(count));
    put32(out, zip64_ ? kFull : static_cast<uint32_t>(directory_.size()));
    // The local records open the file, so their total length is the directory's offset.
    put32(out, zip64_ ? kFull : static_cast<uint32_t>(data_.size()));
    put16(out, static_cast<uint32_t>(comment.size()));
    out += comment;
    std::ofstream(path, std::ios::binary) << out;
}
