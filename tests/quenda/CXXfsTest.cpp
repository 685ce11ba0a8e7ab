/*
 * Drives a file layer that looks names up in a mounted archive, on disk and in a content cache,
 * and checks which source answers and what is said when none can. Tests build archives in a
 * temporary folder, often damaged or lying about their sizes, mount them with OpenMasterFile, and
 * read through LoadFile or through the handle calls that readAll chains together. Failures are
 * judged by an empty result together with LastError or captured stderr. A folder must be made
 * current before relative names are used, and a cache must outlive the CXXfs that points to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Files.h"
#include "quenda/CXFsf.h"
#include "quenda/CXXfs.h"
#include "quenda/Seams.h"

namespace {

// The limit is 1 GiB, far above the files read with it. The text is the noun that ends up in
// refusal messages, as in "more than the 1 MB a test file may be".
const quenda::FileLimit kAnySize{1u << 30, "a test file"};

// Opens, sizes, reads and closes in one go. A failed open gives handle 0, whose size is 0, so the
// result is an empty string and the caller's comparison shows the miss.
std::string readAll(CXXfs& fs, const std::string& name) {
    const XFILE f = fs.OpenFile(name.c_str(), kAnySize);
    std::string data(fs.GetFileSize(f), '\0');
    EXPECT_EQ(fs.ReadFile(f, &data[0], static_cast<uint32_t>(data.size())), data.size());
    fs.CloseFile(f);
    return data;
}

TEST(CXXfs, AMissingFileIsInvalidAndEmpty) {
    CXFsf cache;
    CXXfs fs(&cache);
    const XFILE f = fs.OpenFile("/no/such/file", kAnySize);
    // Handle 0 stands for a failed open, and the size, read and close calls must all accept it.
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
    const XFILE f = fs.OpenFile((dir.path() + "\\data\\a.txt").c_str(), kAnySize);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(fs.GetFileSize(f), 11u);
    char part[6] = {};
    EXPECT_EQ(fs.ReadFile(f, part, 5), 5u);
    EXPECT_STREQ(part, "hello");
    char rest[16] = {};
    // The handle keeps its position: 5 of 11 bytes are gone, so a request for 16 returns the 6
    // that remain. The zero-filled buffer supplies the terminator for the comparison below.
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
    // Both places hold this name with different contents, so the text tells which one was read.
    EXPECT_EQ(readAll(fs, "both.txt"), "from archive");
    EXPECT_EQ(readAll(fs, "sub\\inner.txt"), "inside");
    EXPECT_EQ(readAll(fs, "./sub/inner.txt"), "inside");
    // This absolute name is not in the archive, so the lookup has to go on to the disk even while
    // an archive is mounted.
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
    // Where the file system tells case apart, this is a second folder beside data/tex, so a search
    // that ignores case would have two candidates for Exact.png.
    dir.write("data/Tex/Exact.png", "mixed");
    ZipWriter zip;
    zip.add("models/sarge/head.md3", "in the pack");
    zip.save(dir.file("pack.pk3"));
    // The relative names below, the archive's included, are resolved from the temporary folder.
    WorkingFolder here(dir.path());
    // The cache is optional: with a null one, files are read from the archive and the disk alone.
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
    // Wall.PNG is asked for twice with different slashes, HEAD.md3 is tested and then read, and
    // the absolute name is read once: three lines in all. The exact name and the missing one must
    // add none.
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
    // A zip's local header has 30 fixed bytes and then the name. "data/a.txt" is 10 long, so the
    // data begins at 40, provided the header carries no extra field.
    return SmallZip{readFile(dir.file("good.zip")), 30 + std::string("data/a.txt").size()};
}

TEST(CXXfs, AnArchiveThatDoesNotOpenSaysWhatIsWrongWithIt) {
    TempDir dir;
    const SmallZip zip = smallZip(dir);
    std::string badDirectory = zip.bytes;
    // These four bytes open a record of the central directory, so the first match is the record of
    // the first entry. Changing its third byte leaves the end record intact but pointing at
    // something that is no directory.
    const size_t directory = badDirectory.find("PK\x01\x02");
    badDirectory[directory + 2] = 'X';
    // Directories that claim more entries than they hold: more than any
    // directory of their size could, and more than these records are.
    ZipWriter claims, longNames;
    claims.add("a.txt", "a");
    claims.save(dir.file("claims.zip"), "", 1000000000);
    // A directory record takes 46 bytes plus its name, so this single one is at least 246 bytes.
    // Three records without names would need only 138, so the claim of 3 fits by size and fails
    // only when the records are walked.
    longNames.add(std::string(200, 'n'), "a");
    longNames.save(dir.file("long.zip"), "", 3);
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"text.pk3", "this is a text file, not an archive\n", "it is not a zip archive"},
        {"empty.pk3", "", "it is not a zip archive"},
        {"cut.pk3", zip.bytes.substr(0, zip.bytes.size() / 2), "the archive is truncated"},
        {"baddir.pk3", badDirectory, "the archive is damaged: its directory cannot be read"},
        {"claims.pk3", readFile(dir.file("claims.zip")), "the archive is damaged: its directory cannot be read"},
        {"long.pk3", readFile(dir.file("long.zip")), "the archive is damaged: its directory cannot be read"},
        // Not begun as a zip and its end record cut short: still a broken
        // zip, never handed to the reader of other archives.
        {"stub.pk3", "stub" + zip.bytes.substr(zip.bytes.find("PK\x05\x06"), 12),
         "the archive is damaged: its directory cannot be read"},
    };
    // The end record of a zip is at least 22 bytes, and the stub case keeps 12 of them. Each case
    // gets a new CXXfs, so nothing mounted earlier can affect the outcome.
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        CXXfs fs(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(fs.OpenMasterFile(dir.file(c.name).c_str())) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        // The reason must directly follow the quoted file name, which ties the message to the
        // archive that failed.
        EXPECT_NE(err.find(std::string(c.name) + "\": " + c.says), std::string::npos) << err;
        EXPECT_EQ(err.find("unsupported"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(CXXfs, ADamagedEntryIsReportedAndNeverReplacedByTheDisk) {
    TempDir dir;
    const SmallZip zip = smallZip(dir);
    std::string flipped = zip.bytes;
    // The entry is stored, not compressed, so the flip changes one letter and no length. Only the
    // checksum can reveal it.
    flipped[zip.firstData + 4] ^= 0x20;  // "hello world" -> "hellO world"
    dir.write("flipped.zip", flipped);
    // A good file of the same name waits on disk. Falling back to it would hide the damage, so
    // both LoadFile and OpenFile must fail instead.
    dir.write("data/a.txt", "the same name on disk");
    WorkingFolder here(dir.path());
    CXFsf cache;
    cache.Init(1 << 20);
    CXXfs fs(&cache);
    ASSERT_TRUE(fs.OpenMasterFile("flipped.zip"));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(fs.LoadFile("data/a.txt", bytes, kAnySize));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(fs.LastError(), "it is damaged in the packed file \"flipped.zip\" (its checksum does not match)");
    EXPECT_EQ(fs.OpenFile("data/a.txt", kAnySize), 0u);
    EXPECT_EQ(readAll(fs, "data/b.txt"), "second entry") << "the other entry is sound";
    // The return value is not needed here: the call shows that LastError describes the latest
    // failure and not the checksum error before it.
    fs.LoadFile("data/none.txt", bytes, kAnySize);
    EXPECT_EQ(fs.LastError(), "the file is missing");
}

TEST(CXXfs, AFileAboveItsLimitIsRefusedFromItsSizeUnread) {
    TempDir dir;
    // 3 GiB is 3072 MB, the figure expected in the message. The file is sparse, so it has that
    // size without taking the space.
    sparseFile(dir.file("data/huge.png"), 3ull << 30);
    dir.write("data/exact.txt", std::string(1 << 20, 'x'));
    uint32_t crc = 0;
    const std::string zeros = deflatedZeros(1ull << 30, crc);
    ZipWriter zip;
    // The entry is honest: its compressed bytes, checksum and declared size of 1 GiB agree. Only
    // the limit can turn it down.
    zip.addRaw("script/demo.zrk", 8, zeros, crc, 1ull << 30);
    zip.save(dir.file("show.zip"));
    WorkingFolder here(dir.path());
    CXFsf cache;
    cache.Init(4 << 20);
    CXXfs fs(&cache);
    ASSERT_TRUE(fs.OpenMasterFile("show.zip"));
    // This name is neither on disk nor in the archive, so the 3 MB can come only from the cache,
    // whose 4 MB budget has room for them. A cached file must meet the caller's limit as well.
    cache.Store("cached.bin", std::vector<uint8_t>(3 << 20, 7));
    // The limit is inclusive: data/exact.txt has exactly 1 << 20 bytes and is read.
    const quenda::FileLimit kOneMegabyte{1 << 20, "a test file"};
    const struct {
        const char* name;
        quenda::FileLimit limit;
        const char* error;  // empty: read
    } cases[] = {
        {"data/huge.png", quenda::kImageLimit, "it is 3072 MB, more than the 256 MB an image may be"},
        {"script/demo.zrk", quenda::kDocumentLimit, "it is 1024 MB, more than the 64 MB a document may be"},
        {"cached.bin", kOneMegabyte, "it is 3 MB, more than the 1 MB a test file may be"},
        {"data/exact.txt", kOneMegabyte, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with five bytes shows that a refused load empties the vector and does not
        // merely leave it alone.
        std::vector<uint8_t> bytes(5, 1);
        EXPECT_EQ(fs.LoadFile(c.name, bytes, c.limit), *c.error == '\0');
        // After a successful load LastError must be empty, so the message of the case before may
        // not linger.
        EXPECT_EQ(fs.LastError(), c.error);
        if (*c.error) {
            EXPECT_TRUE(bytes.empty());
        }
        EXPECT_EQ(fs.OpenFile(c.name, c.limit) != 0, *c.error == '\0');
    }
}

TEST(CXXfs, AnEntryIsNeverReadPastTheSizeItDeclares) {
    TempDir dir;
    const std::string hello = "hello world";
    uint32_t crc = 0;
    const std::string bomb = deflatedZeros(1ull << 30, crc);
    const std::string cut = deflated(std::string(5000, 'a') + hello);
    ZipWriter zip;
    // The stream unpacks to 1 GiB but declares 1000 bytes, and the checksum is right for those
    // first 1000. Stopping there and comparing checksums would accept it, so the reader has to
    // notice that more follows.
    zip.addRaw("bomb.bin", 8, bomb, crcOf(std::string(1000, '\0')), 1000);
    zip.addRaw("fewer.txt", 8, deflated(hello), crcOf(hello), 100);
    // A stored entry can lie as well: 22 bytes are present, 11 are declared, and the checksum fits
    // the first 11.
    zip.addRaw("stored.txt", 0, hello + hello, crcOf(hello), hello.size());
    zip.addRaw("cut.txt", 8, cut.substr(0, cut.size() / 2), crcOf(std::string(5000, 'a') + hello), 5000 + hello.size());
    // The low three bits of 0xff mark a final block of type 3, which deflate reserves, so decoding
    // fails at the first block.
    zip.addRaw("noise.txt", 8, std::string("\xff\xff\xff\xff\xff\xff", 6), 0, 10);
    // The bytes are plain text, not bzip2 data. The refusal comes from the method number, before
    // any decoding.
    zip.addRaw("bzip2.txt", 12, hello, crcOf(hello), hello.size());
    // Data and size are right and one bit of the checksum is wrong, so this case reaches the last
    // check.
    zip.addRaw("crc.txt", 8, deflated(hello), crcOf(hello) ^ 1, hello.size());
    zip.addDeflated("good.txt", hello);
    zip.save(dir.file("lies.zip"));
    WorkingFolder here(dir.path());
    CXXfs fs(nullptr);
    ASSERT_TRUE(fs.OpenMasterFile("lies.zip"));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"bomb.bin", "it holds more than the 1000 bytes it declares"},
        {"fewer.txt", "it holds fewer than the 100 bytes it declares"},
        {"stored.txt", "it holds more than the 11 bytes it declares"},
        {"cut.txt", "its compressed data ends early"},
        {"noise.txt", "its compressed data is damaged"},
        {"bzip2.txt", "it is compressed by method 12, which is not read"},
        {"crc.txt", "its checksum does not match"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(fs.LoadFile(c.name, bytes, quenda::kModelLimit)) << c.name;
        EXPECT_EQ(fs.LastError(), std::string("it is damaged in the packed file \"lies.zip\" (") + c.why + ")");
        EXPECT_TRUE(bytes.empty()) << c.name;
    }
    // Seven failed loads must leave the archive usable for its good entry.
    EXPECT_EQ(readAll(fs, "good.txt"), hello);
}

TEST(CXXfs, ReadsArchivesAsArchiversWriteThem) {
    TempDir dir;
    const std::string text = "a text that repeats, a text that repeats, a text that repeats";
    // The same contents are written with and without zip64 records, and both forms must read
    // alike.
    for (bool zip64 : {false, true}) {
        SCOPED_TRACE(zip64 ? "zip64" : "zip");
        ZipWriter zip(zip64);
        zip.addFolder("data/");
        zip.add("data/stored.txt", text);
        zip.addDeflated("data/deep/deflated.txt", text);
        zip.addDeflated("empty.txt", "");
        // A stub before the archive shifts every offset alike.
        zip.save(dir.file("plain.zip"), "an archive's comment");
        // The prefix is 17 bytes long, so data recorded at offset 0 now lies at 17.
        dir.write("stub.zip", "#!/bin/sh\nexit 0\n" + readFile(dir.file("plain.zip")));
        for (const char* name : {"plain.zip", "stub.zip"}) {
            CXXfs fs(nullptr);
            ASSERT_TRUE(fs.OpenMasterFile(dir.file(name).c_str())) << name;
            EXPECT_EQ(readAll(fs, "data/stored.txt"), text);
            EXPECT_EQ(readAll(fs, "data\\deep\\deflated.txt"), text);
            EXPECT_EQ(readAll(fs, "empty.txt"), "");
            // Only files directly in the folder are listed: neither the entry for "data/" itself
            // nor the deeper deflated.txt may appear.
            EXPECT_EQ(fs.ListFolder("data"), std::vector<std::string>{"stored.txt"});
            EXPECT_EQ(fs.ListFolder("DATA/Deep"), std::vector<std::string>{"deflated.txt"});
        }
    }
}

TEST(CXXfs, FindsEachOfAHundredThousandEntriesByName) {
    TempDir dir;
    ZipWriter zip(true);  // more entries than a zip without zip64 records counts
    // The plain end record counts entries in 16 bits, up to 65535, so this number needs the zip64
    // one.
    const int kEntries = 100000;
    for (int i = 0; i < kEntries; ++i) zip.add("extra/e" + std::to_string(i) + ".txt", std::to_string(i));
    zip.save(dir.file("many.zip"));
    CXXfs fs(nullptr);
    ASSERT_TRUE(fs.OpenMasterFile(dir.file("many.zip").c_str()));
    EXPECT_EQ(fs.ListFolder("extra").size(), static_cast<size_t>(kEntries));
    int found = 0;
    // Each hit adds 1, so a single missing name shows in the total without printing a line per
    // entry.
    for (int i = 0; i < kEntries; ++i) found += fs.Exists(("extra/e" + std::to_string(i) + ".txt").c_str());
    EXPECT_EQ(found, kEntries);
    EXPECT_EQ(readAll(fs, "extra/e99999.txt"), "99999");
    // Lookup that ignores letter case has to work in a large archive too.
    EXPECT_EQ(readAll(fs, "Extra/E5.TXT"), "5");
}

TEST(CXXfs, AnArchiveIsReadOnceAndCanBeHandedOn) {
    TempDir dir;
    ZipWriter first;
    first.add("a.txt", "first");
    first.save(dir.file("show.zip"));
    quenda::seams::enableTrace(true);
    // Lines left by earlier tests would be counted below, so the trace starts empty.
    quenda::seams::clearTrace();
    auto opened = [] {
        const std::vector<std::string>& lines = quenda::seams::traceLines();
        // rfind with position 0 can match only at the start of a line, so this counts the lines
        // beginning with "ZipArchive.open".
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("ZipArchive.open", 0) == 0; });
    };
    CXXfs fs(nullptr), other(nullptr);
    ASSERT_TRUE(fs.OpenMasterFile(dir.file("show.zip").c_str()));
    ASSERT_TRUE(fs.OpenMasterFile(dir.file("show.zip").c_str()));
    // Handing over the mounted archive, not its path, lets the second object share it, so the
    // count stays at 1 after three mounts.
    ASSERT_TRUE(other.OpenMasterFile(fs.MasterFile()));
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(readAll(other, "a.txt"), "first");
    // Saved again, as archivers save, it is another archive.
    ZipWriter second;
    second.add("a.txt", "second, longer");
    second.save(dir.file("new.zip"));
    // The new archive is written beside the old one and then renamed over it. The path now leads
    // to a different file, while the old one is not written into, which matters to whoever still
    // holds it.
    std::filesystem::rename(dir.file("new.zip"), dir.file("show.zip"));
    ASSERT_TRUE(fs.OpenMasterFile(dir.file("show.zip").c_str()));
    EXPECT_EQ(opened(), 2);
    EXPECT_EQ(readAll(fs, "a.txt"), "second, longer");
    EXPECT_EQ(readAll(other, "a.txt"), "first") << "the other still holds the archive it was given";
    // The trace is switched by free functions and not through fs, so it has to be turned off for
    // the tests that follow.
    quenda::seams::enableTrace(false);
}

// A Build engine group file: "KenSilverman", a count, then 12-byte names
// with their sizes, then the files.
TEST(CXXfs, AnotherKindOfArchiveStillMountsWithItsLimits) {
    TempDir dir;
    std::string grp = "KenSilverman";
    // Appends the low byte first: 11 becomes 0B 00 00 00.
    auto put32 = [&grp](uint32_t v) {
        for (int i = 0; i < 4; ++i) grp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::string hello = "hello group";
    put32(1);
    // Nine letters and three zeros fill the 12-byte field. The explicit length is needed, since
    // the string would otherwise end at the first zero.
    grp += std::string("HELLO.TXT\0\0\0", 12);
    put32(static_cast<uint32_t>(hello.size()));
    grp += hello;
    dir.write("data.grp", grp);
    CXXfs fs(nullptr);
    ASSERT_TRUE(fs.OpenMasterFile(dir.file("data.grp").c_str()));
    EXPECT_EQ(readAll(fs, "HELLO.TXT"), hello);
    std::vector<uint8_t> bytes;
    // The size limit holds for this kind of archive too. Small sizes are worded in bytes, not MB.
    EXPECT_FALSE(fs.LoadFile("HELLO.TXT", bytes, quenda::FileLimit{5, "a test file"}));
    EXPECT_EQ(fs.LastError(), "it is 11 bytes, more than the 5 bytes a test file may be");
}

TEST(CXFsf, KeepsContentsWithinItsBudget) {
    CXFsf cache;
    cache.Init(10);
    cache.Store("a", std::vector<uint8_t>(6, 1));
    // 6 + 6 would be 12 against a budget of 10, so storing b has to push a out.
    cache.Store("b", std::vector<uint8_t>(6, 2));
    EXPECT_EQ(cache.Find("a"), nullptr);
    ASSERT_NE(cache.Find("b"), nullptr);
    // 11 bytes can never fit in 10, so the content is not kept, and Used may not go over the
    // budget on its account.
    cache.Store("big", std::vector<uint8_t>(11, 3));
    EXPECT_EQ(cache.Find("big"), nullptr);
    EXPECT_LE(cache.Used(), 10u);
}

}  // namespace
