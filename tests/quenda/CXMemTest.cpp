/*
 * Exercises a budgeted heap: each test sets it up or copies through it, then checks the bytes, the
 * usage count or what reaches stderr.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quenda/CXMem.h"

namespace {

TEST(CXMem, BlocksAreZeroFilledAndCounted) {
    CXMem mem;
    mem.InitHeap(1024, 0);
    auto* block = static_cast<unsigned char*>(mem.GetMem(100));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0);
    EXPECT_EQ(mem.InUse(), 100u);
    mem.FreeMem(block, 100);
    EXPECT_EQ(mem.InUse(), 0u);
    EXPECT_EQ(mem.GetMem(0), nullptr);
}

TEST(CXMem, UseBeyondTheBudgetStillSucceeds) {
    CXMem mem;
    mem.InitHeap(10, 0);
    testing::internal::CaptureStderr();
    void* a = mem.GetMem(8);
    void* b = mem.GetMem(8);
    void* c = mem.GetMem(8);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a && b && c);
    // The budget is 10, so the second block (16 in use) and the third (24) both exceed it, yet one
    // line is expected.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "reported once: " << err;
    mem.FreeMem(a, 8);
    // b and c go with the heap.
}

TEST(CXMem, CopiesBytes) {
    CXMem mem;
    const char src[] = "abcdef";
    char dst[7] = {};
    // sizeof src is 7, so the terminator is copied too.
    mem.MMXMemCopy(src, dst, sizeof src);
    EXPECT_STREQ(dst, "abcdef");
}

}  // namespace
