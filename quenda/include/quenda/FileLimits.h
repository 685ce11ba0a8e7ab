// How large a file of each kind may be. A larger one is refused from its size
// on disk or its declared size in the archive, before any memory is taken for
// it. The limits leave real files of each kind room to spare (docs/files.md).
#pragma once

#include <cstdint>
#include <string>

namespace quenda {

struct FileLimit {
    uint64_t bytes;
    const char* kind;  // as a message names a file of the kind: "a document"
};

// How a bounded read of a whole file ended.
enum class ReadResult {
    Read,
    TooLarge,  // refused from its size, before anything was taken for it
    Failed,    // missing, unreadable or damaged
};

constexpr uint64_t kMegabyte = 1u << 20;

constexpr FileLimit kDocumentLimit{64 * kMegabyte, "a document"};  // options.xml, the script
constexpr FileLimit kImageLimit{256 * kMegabyte, "an image"};
constexpr FileLimit kModelLimit{256 * kMegabyte, "a model file"};
constexpr FileLimit kMusicLimit{256 * kMegabyte, "a music file"};
constexpr FileLimit kMaterialLimit{16 * kMegabyte, "a material library"};
constexpr FileLimit kPathLimit{16 * kMegabyte, "a path"};
constexpr FileLimit kOctreeLimit{1 * kMegabyte, "an octree's settings"};
constexpr FileLimit kSkinLimit{1 * kMegabyte, "a skin"};
constexpr FileLimit kShaderLimit{4 * kMegabyte, "a shader"};
// The largest of those: no file of a show is read whole past it.
constexpr FileLimit kAnyFileLimit{256 * kMegabyte, "any file of a show"};

// "it is 1024 MB, more than the 64 MB a document may be"
std::string tooLargeText(uint64_t bytes, const FileLimit& limit);

}  // namespace quenda
