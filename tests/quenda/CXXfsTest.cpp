#include <gtest/gtest.h>

#include "Files.h"
#include "quenda/CXFsf.h"
#include "quenda/CXXfs.h"

namespace {

std::string readAll(CXXfs& fs, const std::string& name) {
    const XFILE f = fs.OpenFile(name.c_str());
    std::string data(fs.GetFileSize(f), '\0');
    EXPECT_EQ(fs.ReadFile(f, &data[0], static_cast<uint32_t>(data.size())), data.size());
    fs.CloseFile(f);
    return data;
}

TEST(CXXfs, AMissingFileIsInvalidAndEmpty) {
    CXFsf cache;
    CXXfs fs(&cache);
    const XFILE f = fs.OpenFile("/no/such/file");
    EXPECT_EQ(f, 0u);
    EXPECT_EQ(fs.GetFileSize(f), 0u);
    char c;
    EXPECT_EQ(fs.ReadFile(f, &c, 1), 0u);
    fs.CloseFile(f);
}

TEST(CXXfs, ReadsFromDiskWithBackslashesAndInPieces) {
    TempDir dir;
    dir.write("data/a.txt", "hello world");
    CXFsf cache;
    CXXfs fs(&cache);
    const XFILE f = fs.OpenFile((dir.path() + "\\data\\a.txt").c_str());
    ASSERT_NE(f, 0u);
    EXPECT_EQ(fs.GetFileSize(f), 11u);
    char part[6] = {};
    EXPECT_EQ(fs.ReadFile(f, part, 5), 5u);
    EXPECT_STREQ(part, "hello");
    char rest[16] = {};
    EXPECT_EQ(fs.ReadFile(f, rest, 16), 6u);
    EXPECT_STREQ(rest, " world");
    fs.CloseFile(f);
}

TEST(CXXfs, TheArchiveComesBeforeTheDisk) {
    TempDir dir;
    dir.write("both.txt", "from disk");
    dir.write("disk.txt", "only on disk");
    ZipWriter zip;
    zip.add("both.txt", "from archive");
    zip.add("sub/inner.txt", "inside");
    zip.save(dir.file("pack.zip"));
    CXFsf cache;
    cache.Init(1 << 20);
    CXXfs fs(&cache);
    ASSERT_TRUE(fs.OpenMasterFile(dir.file("pack.zip").c_str()));
    EXPECT_EQ(readAll(fs, "both.txt"), "from archive");
    EXPECT_EQ(readAll(fs, "sub\\inner.txt"), "inside");
    EXPECT_EQ(readAll(fs, "./sub/inner.txt"), "inside");
    EXPECT_EQ(readAll(fs, dir.file("disk.txt")), "only on disk");
}

TEST(CXXfs, AMissingArchiveIsReported) {
    CXFsf cache;
    CXXfs fs(&cache);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fs.OpenMasterFile("/no/such/pack.zip"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/no/such/pack.zip"), std::string::npos);
}

TEST(CXFsf, KeepsContentsWithinItsBudget) {
    CXFsf cache;
    cache.Init(10);
    cache.Store("a", std::vector<uint8_t>(6, 1));
    cache.Store("b", std::vector<uint8_t>(6, 2));
    EXPECT_EQ(cache.Find("a"), nullptr);
    ASSERT_NE(cache.Find("b"), nullptr);
    cache.Store("big", std::vector<uint8_t>(11, 3));
    EXPECT_EQ(cache.Find("big"), nullptr);
    EXPECT_LE(cache.Used(), 10u);
}

}  // namespace
