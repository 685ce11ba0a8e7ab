/*
 * Hands out zeroed blocks and records the size of each, so that freeing needs no size from the
 * caller and what is left over is freed on destruction. The budget refuses nothing: going beyond
 * it is only warned about.
 */
#include "quenda/CXMem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quenda/Report.h"
#include "quenda/Seams.h"

CXMem::~CXMem() {
    for (auto& block : blocks_) std::free(block.first);
}

void CXMem::InitHeap(uint32_t budget, uint32_t flags) {
    quenda::seams::trace("CXMem", "InitHeap", budget, flags);
    budget_ = budget;
    overReported_ = false;
}

void* CXMem::GetMem(size_t size) {
    if (size == 0) return nullptr;
    void* block = std::calloc(1, size);
    if (!block) {
        quenda::reportf("MEM", "out of memory for a block of %zu bytes", size);
        return nullptr;
    }
    blocks_[block] = size;
    inUse_ += size;
    // Warned once until InitHeap is called again, not at each further block.
    if (inUse_ > budget_ && !overReported_) {
        overReported_ = true;
        quenda::warnf("MEM", "%zu bytes in use, beyond the heap budget of %u bytes", inUse_, budget_);
    }
    return block;
}

void CXMem::FreeMem(void* block, size_t) {
    if (!block) return;
    auto it = blocks_.find(block);
    // An unknown or already freed pointer stops here, before std::free could corrupt the heap.
    if (it == blocks_.end()) {
        quenda::reportf("MEM", "a block that is not ours was freed, ignored");
        return;
    }
    inUse_ -= it->second;
    blocks_.erase(it);
    std::free(block);
}

void CXMem::MMXMemCopy(const void* src, void* dst, size_t size) {
    // The source comes first in this signature; memmove allows the two ranges to overlap.
    if (size && src && dst) std::memmove(dst, src, size);
}
