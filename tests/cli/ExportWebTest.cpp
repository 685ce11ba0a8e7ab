// vestara export-web as a user runs it, with a stand-in for the browser's
// player (its files are copied, not run): what goes into the folder, what is
// left out of the show, what of its data archive goes in, and when it refuses.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Audio.h"
#include "Files.h"
#include "Process.h"
#include "quenda/CXXfs.h"

namespace {

const std::string kShow = std::string(VESTARA_SOURCE_DIR) + "/shows/sample";

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// folder and player files, and no export from one test can be met by another.
class ExportWeb : public ::testing::Test {
protected:
    void SetUp() override {
        player_ = dir_.path() + "/player";
        // The template uses each placeholder once, so one comparison of the finished page checks
        // all the values put in. The expected string in the first test follows this order and
        // spacing and must change with it.
        dir_.write("player/index.html", "<title>@TITLE@</title> @WIDTH@x@HEIGHT@ @DATA@ @DATA_SIZE@ @FULLSCREEN@");
        dir_.write("player/vestara-player.js", "// the player");
        dir_.write("player/vestara-player.wasm", "wasm");
    }
    // Runs the built program with the fixture's player and adds `more` at the end of the
    // arguments. The exit status is not checked here, so that the tests of refusals can use it as
    // well as those of successful exports.
    ProcessResult exportWeb(const std::string& show, const std::string& out, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"export-web", show, out, "--player", player_};
        args.insert(args.end(), more.begin(), more.end());
        return runProgram(programPath("vestara"), args, dir_.path(), {}, 120);
    }
    TempDir dir_;
    std::string player_;
};

TEST_F(ExportWeb, WritesThePageThePlayerAndTheShowPackedAsThePlayerReadsIt) {
    const std::string out = dir_.path() + "/site";
    const ProcessResult r = exportWeb(kShow, out);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string page = readFile(out + "/index.html");
    const std::string data = readFile(out + "/show.zip");
    // The size on the page has to be the byte length of the show.zip just written, so it is taken
    // from the file and not fixed here. The last word is what stands for @FULLSCREEN@ with this
    // show.
    EXPECT_EQ(page, "<title>Vestara sample show</title> 800x600 show.zip " + std::to_string(data.size()) + " false");
    EXPECT_EQ(readFile(out + "/vestara-player.wasm"), "wasm");
    // The packed show loads as the show did.
    const ProcessResult check = runProgram(programPath("vestara"), {"check", out + "/show.zip"}, dir_.path(), {}, 120);
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    // A zip keeps the names of its entries uncompressed, so a plain search of the archive's bytes
    // finds them even where the contents are deflated.
    for (const char* name : {"options.xml", "script/demo.zrk", "music/sample.xm", "data/crystal.gltf"}) {
        EXPECT_NE(data.find(name), std::string::npos) << name;
    }
    // A packed show goes as it is.
    const ProcessResult again = exportWeb(out + "/show.zip", dir_.path() + "/again");
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    // Byte equality shows more than equal contents would: the archive was not unpacked and packed
    // again on the way.
    EXPECT_EQ(readFile(dir_.path() + "/again/show.zip"), data);
}

TEST_F(ExportWeb, FilesThatLeadOutsideTheShowOrAreTooLargeAreLeftOutAndSaid) {
    const std::string show = dir_.path() + "/show";
    // The target does not exist yet, so cp makes it the copy itself; into an existing folder the
    // copy would go one level down, as show/sample. Working on a copy keeps the changes below out
    // of the source tree.
    ASSERT_EQ(runProgram("/bin/cp", {"-r", kShow, show}, dir_.path(), {}, 60).exitStatus, 0);
    const std::string secret = dir_.write("secret.txt", "not the show's");
    // 300 << 20 is 314572800 bytes, which the message below gives as 300 MB, above the limit of
    // 256 MB.
    sparseFile(show + "/data/huge.bin", 300ull << 20);
    ASSERT_EQ(::symlink(secret.c_str(), (show + "/data/leak.txt").c_str()), 0);
    // This link points to the folder that holds the show, and so the link itself: a walk that
    // followed it would come round to data/up again and again.
    ASSERT_EQ(::symlink(dir_.path().c_str(), (show + "/data/up").c_str()), 0);
    const std::string title = "<script>&'\"";
    std::string options = readFile(show + "/options.xml");
    // 19 is the length of "Vestara sample show". The new text is `title` escaped for XML, where <,
    // > and & need it and the quotes in element text do not, so the program reads back exactly
    // `title`.
    options.replace(options.find("Vestara sample show"), 19, "&lt;script&gt;&amp;'\"");
    dir_.write("show/options.xml", options);

    const ProcessResult r = exportWeb(show, dir_.path() + "/site");
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("data/leak.txt: leads outside the show, left out"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("data/up: leads outside the show, left out"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("data/huge.bin: it is 300 MB, more than the 256 MB any file of a show may be; left out"),
              std::string::npos)
        << r.err;
    const std::string data = readFile(dir_.path() + "/site/show.zip");
    EXPECT_EQ(data.find("leak.txt"), std::string::npos);
    EXPECT_EQ(data.find("not the show's"), std::string::npos);
    // The title is the page's text, not its markup.
    const std::string page = readFile(dir_.path() + "/site/index.html");
    EXPECT_EQ(page.find(title), std::string::npos);
    // Here the quotes are escaped too, as &#39; and &quot;, though the options held them plain. So
    // the page's text was escaped anew and not copied from the XML.
    EXPECT_NE(page.find("&lt;script&gt;&amp;&#39;&quot;"), std::string::npos) << page;
}

TEST_F(ExportWeb, AFolderShowsDataArchiveGoesInAsTheFilesItHoldsFoundFirstAsThePlayerFindsThem) {
    const std::string show = dir_.path() + "/show";
    ASSERT_EQ(runProgram("/bin/cp", {"-r", kShow, show}, dir_.path(), {}, 60).exitStatus, 0);
    // The title's picture is only in the archive; its dot is another picture
    // than the folder's; its options are not the show's.
    const std::string title = readFile(show + "/data/title.png");
    const std::string flash = readFile(show + "/data/flash.png");
    // The bytes were read above, before the file goes; from here on only the archive can supply
    // this picture.
    ASSERT_EQ(::unlink((show + "/data/title.png").c_str()), 0);
    uint32_t crc = 0;
    // This call also fills in `crc`, so it has to come before the entry that uses it.
    const std::string zeros = deflatedZeros(300ull << 20, crc);
    ZipWriter zip;
    zip.addDeflated("data/title.png", title);
    zip.add("data/dot.png", flash);
    zip.add("notes/about.txt", "made for the test");
    zip.add("options.xml", "<Options/>");
    // The bytes are deflated already, so they are added raw with the checksum and the unpacked
    // size. The archive stays small while the entry unpacks to 300 MB, over the limit.
    zip.addRaw("data/huge.bin", 8, zeros, crc, 300ull << 20);
    // 12345 is not the CRC-32 of "abc", so the size is right but the check of the contents fails,
    // and the entry has to be reported as damaged.
    zip.addRaw("data/broken.bin", 0, "abc", 12345, 3);
    zip.save(show + "/data/pack.wyx");
    std::string options = readFile(show + "/options.xml");
    // Replacing zero characters inserts the element just before the closing tag and leaves the
    // other options as they were.
    options.replace(options.find("</XFsf>"), 0, "<PackWyx>data/pack.wyx</PackWyx>");
    dir_.write("show/options.xml", options);

    const std::string out = dir_.path() + "/site";
    const ProcessResult r = exportWeb(show, out);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, out + "/index.html\n");
    // Six entries went into the archive. options.xml, huge.bin and broken.bin drop out, which
    // leaves the 3 files of the last message: title.png, dot.png and about.txt. The message on the
    // damaged file is cut at the bracket, so the reason inside it may change freely.
    for (const char* said : {
             "data/dot.png: the data archive's copy goes in its place, as the player finds it first\n",
             "data/pack.wyx: its options.xml left out: the show's own is read\n",
             "data/pack.wyx: data/huge.bin: it is 300 MB, more than the 256 MB any file of a show may be; left out\n",
             "data/pack.wyx: data/broken.bin: it is damaged (",
             "data/pack.wyx: the data archive goes in as the 3 files it holds\n",
         }) {
        EXPECT_NE(r.err.find(said), std::string::npos) << said << " in:\n" << r.err;
    }

    // What the packed show holds, read as the player reads it.
    CXXfs packed(nullptr);
    ASSERT_TRUE(packed.OpenMasterFile((out + "/show.zip").c_str()));
    const std::vector<std::string> names = packed.MasterFileNames();
    // True for exactly one entry of the name, so a file packed twice fails the check as a missing
    // one does.
    const auto holds = [&](const std::string& name) { return std::count(names.begin(), names.end(), name) == 1; };
    const auto bytes = [&](const std::string& name) {
        std::vector<uint8_t> data;
        std::string why;
        // An ASSERT macro cannot stand in a lambda that returns a value, so a failed read is noted
        // here and the comparison of the bytes goes on with whatever was read.
        EXPECT_EQ(packed.LoadFromMasterFile(name, data, quenda::kAnyFileLimit, why), quenda::ReadResult::Read) << name;
        return std::string(data.begin(), data.end());
    };
    EXPECT_TRUE(holds("data/crystal.gltf") && holds("script/demo.zrk") && holds("notes/about.txt"));
    EXPECT_EQ(bytes("data/title.png"), title);
    EXPECT_EQ(bytes("data/dot.png"), flash);
    // The options go in unchanged, still naming data/pack.wyx although the archive itself stays
    // out. The check further down must then give no warning for that.
    EXPECT_EQ(bytes("options.xml"), options);
    for (const char* left : {"data/pack.wyx", "data/huge.bin", "data/broken.bin"}) EXPECT_FALSE(holds(left)) << left;

    const ProcessResult check = runProgram(programPath("vestara"), {"check", out + "/show.zip"}, dir_.path(), {}, 120);
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    EXPECT_EQ(check.out, out + "/show.zip: 0 errors, 0 warnings\n") << check.err;
}

TEST_F(ExportWeb, ASoundtrackThatPlaysSilentInTheBrowserIsSaidInOneLine) {
    const struct {
        const char* file;
        std::string bytes;
        // Whether the warning is expected for this file.
        bool silent;
    } cases[] = {
        {"music/song.mp3", soundFile(SF_FORMAT_MPEG, 1.0), true},
        // Found by its content, whatever its name says.
        {"music/song.ogg", soundFile(SF_FORMAT_MPEG, 1.0), true},
        {"music/song.mp3", oggFile(1.0), false},
        {"music/song.flac", soundFile(SF_FORMAT_FLAC, 1.0), false},
        {"music/song.wav", soundFile(SF_FORMAT_WAV, 1.0), false},
        {"music/sample.xm", "", false},  // the sample's module
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder for each case keeps the music file of one case out of the next and leaves
        // the place for the export empty.
        TempDir show;
        // The "/." copies what is in the folder into the existing one, without a sample folder in
        // between.
        ASSERT_EQ(runProgram("/bin/cp", {"-r", kShow + "/.", show.path()}, dir_.path(), {}, 60).exitStatus, 0);
        if (!c.bytes.empty()) {
            show.write(c.file, c.bytes);
            std::string script = readFile(show.file("script/demo.zrk"));
            // The script writes the path with one backslash, which makes 15 characters. If the
            // sample names its music otherwise, find fails and replace throws.
            script.replace(script.find("music\\sample.xm"), 15, c.file);
            show.write("script/demo.zrk", script);
        }
        const ProcessResult r = exportWeb(show.path(), show.file("site"));
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        const std::string line = "vestara: warning: " + show.path() + "/" + c.file +
                                 ": MP3 plays silent in the browser; modules, WAV, Ogg Vorbis, FLAC and Opus play there\n";
        if (c.silent) {
            EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        } else {
            // Only part of the message is searched for, so the warning is caught under any file's
            // name.
            EXPECT_EQ(r.err.find("plays silent"), std::string::npos) << r.err;
        }
    }
}

TEST_F(ExportWeb, RefusesWhatItCannotDoWellAndTellsWhy) {
    const std::string out = dir_.path() + "/site";
    ASSERT_EQ(exportWeb(kShow, out).exitStatus, 0);
    // An earlier export stays unless asked; a link in its place is replaced, not followed.
    const ProcessResult twice = exportWeb(kShow, out);
    EXPECT_EQ(twice.exitStatus, 1);
    EXPECT_NE(twice.err.find("exists already (--force replaces it)"), std::string::npos) << twice.err;
    const std::string outside = dir_.write("outside.html", "mine");
    // The exported page gives way to a link to a file outside. Writing through the link would
    // overwrite "mine", so that text shows whether the link was followed.
    ASSERT_EQ(::unlink((out + "/index.html").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (out + "/index.html").c_str()), 0);
    EXPECT_EQ(exportWeb(kShow, out, {"--force"}).exitStatus, 0);
    EXPECT_EQ(readFile(outside), "mine");
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(::lstat((out + "/index.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // Each case has one thing wrong and the other right, so the message can only come from the
    // fault named.
    const struct {
        const char* what;
        std::string show, player, said;
    } cases[] = {
        {"no player", kShow, dir_.path() + "/none", "the browser's player is not built"},
        {"no show", dir_.path() + "/nothing", player_, "there is no such show folder or file"},
    };
    for (const auto& c : cases) {
        // exportWeb always passes the fixture's player, so the command is put together here to
        // name another one.
        const ProcessResult r = runProgram(programPath("vestara"),
                                           {"export-web", c.show, dir_.path() + "/other", "--player", c.player},
                                           dir_.path(), {}, 60);
        EXPECT_EQ(r.exitStatus, 1) << c.what;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
    }
}

}  // namespace
