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

TEST(CXXfs, ANameInAnotherLetterCaseFindsTheFileWithOneWarning) {
    TempDir dir;
    dir.write("data/tex/wall.png", "on disk");
    dir.write("data/tex/exact.png", "lower");
    dir.write("data/Tex/Exact.png", "mixed");
    ZipWriter zip;
    zip.add("models/sarge/head.md3", "in the pack");
    zip.save(dir.file("pack.pk3"));
    WorkingFolder here(dir.path());
    CXXfs fs(nullptr);
    ASSERT_TRUE(fs.OpenMasterFile("pack.pk3"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(readAll(fs, "Data\\Tex\\Wall.PNG"), "on disk");
    EXPECT_EQ(readAll(fs, "Data/Tex/Wall.PNG"), "on disk");
    EXPECT_TRUE(fs.Exists("Models/Sarge/HEAD.md3"));
    EXPECT_EQ(readAll(fs, "Models/Sarge/HEAD.md3"), "in the pack");
    EXPECT_EQ(readAll(fs, dir.file("DATA/tex/wall.png")), "on disk") << "absolute names too";
    EXPECT_EQ(readAll(fs, "data/Tex/Exact.png"), "mixed") << "the exact name wins";
    EXPECT_FALSE(fs.Exists("data/tex/none.png"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Data/Tex/Wall.PNG\" differs in letter case from the file \"data/tex/wall.png\""),
              std::string::npos) << err;
    EXPECT_NE(err.find("\"models/sarge/head.md3\" in the packed file"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << "one warning per file: " << err;
    EXPECT_EQ(fs.ListFolder("MODELS/sarge"), std::vector<std::string>{"head.md3"});
}

// A zip of two stored entries, and where the first one's bytes begin.
struct SmallZip {
    std::string bytes;
    size_t firstData;
};

SmallZip smallZip(const TempDir& dir) {
    ZipWriter zip;
    zip.add("data/a.txt", "hello world");
    zip.add("data/b.txt", "second entry");
    zip.save(dir.file("good.zip"));
    return SmallZip{readFile(dir.file("good.zip")), 30 + std::string("data/a.txt").size()};
}

TEST(CXXfs, AnArchiveThatDoesNotOpenSaysWhatIsWrongWithIt) {
    TempDir dir;
    const SmallZip zip = smallZip(dir);
    std::string badDirectory = zip.bytes;
    const size_t directory = badDirectory.find("PK\x01\x02");
    badDirectory[directory + 2] = 'X';
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"text.pk3", "this is a text file, not an archive\n", "it is not a zip archive"},
        {"empty.pk3", "", "it is not a zip archive"},
        {"cut.pk3", zip.bytes.substr(0, zip.bytes.size() / 2), "the archive is truncated"},
        {"baddir.pk3", badDirectory, "the archive is damaged: its directory cannot be read"},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        CXXfs fs(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(fs.OpenMasterFile(dir.file(c.name).c_str())) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string(c.name) + "\": " + c.says), std::string::npos) << err;
        EXPECT_EQ(err.find("unsupported"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(CXXfs, ADamagedEntryIsReportedAndNeverReplacedByTheDisk) {
    TempDir dir;
    const SmallZip zip = smallZip(dir);
    std::string flipped = zip.bytes;
    flipped[zip.firstData + 4] ^= 0x20;  // "hello world" -> "hellO world"
    dir.write("flipped.zip", flipped);
    dir.write("data/a.txt", "the same name on disk");
    WorkingFolder here(dir.path());
    CXFsf cache;
    cache.Init(1 << 20);
    CXXfs fs(&cache);
    ASSERT_TRUE(fs.OpenMasterFile("flipped.zip"));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(fs.LoadFile("data/a.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(fs.LastError(), "it is damaged in the packed file \"flipped.zip\" (its checksum does not match)");
    EXPECT_EQ(fs.OpenFile("data/a.txt"), 0u);
    EXPECT_EQ(readAll(fs, "data/b.txt"), "second entry") << "the other entry is sound";
    fs.LoadFile("data/none.txt", bytes);
    EXPECT_EQ(fs.LastError(), "the file is missing");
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
