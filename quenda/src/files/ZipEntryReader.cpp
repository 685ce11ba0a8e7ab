/*
 * Turns one directory entry into its bytes and checks them against what the directory declares.
 * read() refuses encryption and unknown methods first, has dataStart() find the data behind the
 * local header, then sizes the output once and fills it through copy() or inflate(). The checksum
 * comes last, over the finished bytes. An entry that cannot be read yields false with a phrase in
 * `why` and an empty output, while zlib running out of memory throws std::bad_alloc.
 */
#include "files/ZipEntryReader.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "files/DiskFile.h"

namespace quenda {
namespace {

const uint32_t kLocalHeader = 0x04034b50;
const size_t kLocalSize = 30;
const uint16_t kStored = 0;
const uint16_t kDeflated = 8;
const uint16_t kEncrypted = 1;
const size_t kInputChunk = 64 * 1024;
// zlib counts its buffers in 32 bits.
const size_t kOutputChunk = 1u << 30;

// Widened to 32 bits so that le32 can shift the upper half without touching a sign bit: the bytes
// 50 4b 03 04 give 0x4b50 and 0x0403, together 0x04034b50, which is kLocalHeader.
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

std::string holds(const char* moreOrFewer, uint64_t declared) {
    return std::string("it holds ") + moreOrFewer + " than the " + std::to_string(declared) + " bytes it declares";
}

}  // namespace

bool ZipEntryReader::read(const ZipEntry& entry, std::vector<uint8_t>& out, std::string& why) const {
    out.clear();
    if (entry.flags & kEncrypted) {
        why = "it is encrypted";
        return false;
    }
    if (entry.method != kStored && entry.method != kDeflated) {
        why = "it is compressed by method " + std::to_string(entry.method) + ", which is not read";
        return false;
    }
    uint64_t at = 0;
    if (!dataStart(entry, at, why)) return false;
    // dataStart() has made sure that `at` is at most fileSize_, so the subtraction cannot wrap;
    // adding the two sizes instead could overflow.
    if (entry.compressedSize > fileSize_ - at) {
        why = "its data runs past the end of the archive";
        return false;
    }
    out.resize(static_cast<size_t>(entry.size));
    const bool read = entry.method == kStored ? copy(entry, at, out, why) : inflate(entry, at, out, why);
    if (read && zipCrc(out.data(), out.size()) != entry.crc) why = "its checksum does not match";
    // A checksum mismatch shows only as text in `why`, so `why` must come in empty: text left from
    // an earlier call would fail a good entry.
    if (!read || !why.empty()) {
        out.clear();
        return false;
    }
    return true;
}

bool ZipEntryReader::dataStart(const ZipEntry& entry, uint64_t& at, std::string& why) const {
    uint8_t header[kLocalSize];
    // The order matters: the first test keeps the subtraction in the second from wrapping, and
    // both come before any read.
    if (entry.localHeader > fileSize_ || fileSize_ - entry.localHeader < kLocalSize ||
        !readFully(fd_, header, kLocalSize, entry.localHeader) || le32(header) != kLocalHeader) {
        why = "its header cannot be read";
        return false;
    }
    // The name and extra field follow the fixed 30 bytes, with their lengths at 26 and 28. A
    // header at 100 with an 8-byte name and no extra field puts the data at 138.
    at = entry.localHeader + kLocalSize + le16(header + 26) + le16(header + 28);
    if (at > fileSize_) {
        why = "its header runs past the end of the archive";
        return false;
    }
    return true;
}

bool ZipEntryReader::copy(const ZipEntry& entry, uint64_t at, std::vector<uint8_t>& out, std::string& why) const {
    if (entry.compressedSize != entry.size) {
        why = holds(entry.compressedSize > entry.size ? "more" : "fewer", entry.size);
        return false;
    }
    if (!readFully(fd_, out.data(), out.size(), at)) {
        why = "its data cannot be read";
        return false;
    }
    return true;
}

bool ZipEntryReader::inflate(const ZipEntry& entry, uint64_t at, std::vector<uint8_t>& out, std::string& why) const {
    z_stream z{};
    // Negative window bits ask zlib for raw deflate, as zip stores it, without a zlib header or
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    // Frees zlib's state on every way out, the early returns and the throw included.
    struct Ending {
        z_stream& z;
        ~Ending() { inflateEnd(&z); }
    } ending{z};
    std::vector<uint8_t> input(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(entry.compressedSize, 1),
                                                                      kInputChunk)));
    uint64_t left = entry.compressedSize;
    size_t given = 0;  // bytes of `out` handed to zlib so far
    // One byte past the declared size tells an entry that holds more.
    uint8_t spare = 0;
    bool spareGiven = false;
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, input.size()));
            if (!readFully(fd_, input.data(), n, at)) {
                why = "its data cannot be read";
                return false;
            }
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(n);
            at += n;
            left -= n;
        }
        // Output is handed over in pieces, and the spare byte only once `out` is used up. An empty
        // entry gets the spare byte at once. If that byte is filled and the stream still goes on,
        // the next round reports too much data.
        if (z.avail_out == 0) {
            if (given < out.size()) {
                const size_t n = std::min(out.size() - given, kOutputChunk);
                z.next_out = out.data() + given;
                z.avail_out = static_cast<uInt>(n);
                given += n;
            } else if (!spareGiven) {
                z.next_out = &spare;
                z.avail_out = 1;
                spareGiven = true;
            } else {
                why = holds("more", entry.size);
                return false;
            }
        }
        const int result = ::inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        if (result == Z_OK) continue;
        // Each call is given output space, and input while any is left, so a call without progress
        // means that the compressed bytes ran out before the stream's end.
        why = result == Z_BUF_ERROR ? "its compressed data ends early" : "its compressed data is damaged";
        return false;
    }
    // The stream may end short of the declared size, or exactly on the spare byte: 11 bytes out of
    // a declared 10 are caught here.
    if (z.total_out != entry.size) {
        why = holds(z.total_out > entry.size ? "more" : "fewer", entry.size);
        return false;
    }
    return true;
}

}  // namespace quenda
