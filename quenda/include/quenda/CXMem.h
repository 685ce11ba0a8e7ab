#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// A counted heap. Blocks are zero-filled; use beyond the budget still succeeds
// but is reported once. Blocks still out when the module is destroyed are
// released with it.
class CXMem {
public:
    CXMem() = default;
    ~CXMem();
    CXMem(const CXMem&) = delete;
    CXMem& operator=(const CXMem&) = delete;

    void InitHeap(uint32_t budget, uint32_t flags);
    // A block of `size` zero bytes; null for a size of 0 or when memory is out.
    void* GetMem(size_t size);
    void FreeMem(void* block, size_t size);
    void MMXMemCopy(const void* src, void* dst, size_t size);

    uint32_t Budget() const { return budget_; }
    size_t InUse() const { return inUse_; }
    size_t Blocks() const { return blocks_.size(); }

private:
    uint32_t budget_ = 0;
    size_t inUse_ = 0;
    bool overReported_ = false;
    std::unordered_map<void*, size_t> blocks_;
};
