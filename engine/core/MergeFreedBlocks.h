#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstddef>

// While it lives, small blocks freed are merged with their neighbours at
// once instead of kept on the allocator's lists for reuse. Loading a large
// script frees millions of them; kept, they would all be walked and merged by
// the next large allocation, long after they left the cache (the largest
// scripts loaded twice as slowly). Scopes do not nest: the first to end
// brings the usual lists back.
class MergeFreedBlocks {
public:
    MergeFreedBlocks() {
#ifdef __GLIBC__
        mallopt(M_MXFAST, 0);
#endif
    }
    ~MergeFreedBlocks() {
#ifdef __GLIBC__
        mallopt(M_MXFAST, kUsualSmallBlock);
#endif
    }
    MergeFreedBlocks(const MergeFreedBlocks&) = delete;
    MergeFreedBlocks& operator=(const MergeFreedBlocks&) = delete;

private:
    // The C library's own default.
    static constexpr int kUsualSmallBlock = 64 * sizeof(size_t) / 4;
};
