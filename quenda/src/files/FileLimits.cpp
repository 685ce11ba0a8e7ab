#include "quenda/FileLimits.h"

namespace quenda {

namespace {
// In whole megabytes, rounded up; a size below one in bytes.
std::string megabytes(uint64_t bytes) {
    if (bytes < kMegabyte) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    return std::to_string(bytes / kMegabyte + (bytes % kMegabyte != 0)) + " MB";
}
}  // namespace

std::string tooLargeText(uint64_t bytes, const FileLimit& limit) {
    return "it is " + megabytes(bytes) + ", more than the " + megabytes(limit.bytes) + " " + limit.kind + " may be";
}

}  // namespace quenda
