// vestara check --grid and vestara import-sync, run as an author runs them.
#include <gtest/gtest.h>

#include "Files.h"
#include "MusicFixtures.h"
#include "Process.h"
#include "Registries.h"

namespace {

// SDL's offscreen video and dummy audio drivers need neither a display nor a sound card, so the
// runs also work on a machine without them.
const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

ProcessResult vestara(const std::vector<std::string>& args) {
    return runProgram(programPath("vestara"), args, "/", kNoDisplay, 120);
}

// A show of a module of 0.12 s rows, with curves that follow it.
struct Show {
    explicit Show(const std::string& curves) {
        dir.write("options.xml", "<Options><Screen><Width>64</Width><Height>48</Height></Screen></Options>");
        dir.write("music/song.xm", testModule(6, 125, 1));
        dir.write("script/demo.zrk",
                  "<ZRK>\n<Resources>\n<SoundTrack><Name>M</Name><FileName>music/song.xm</FileName></SoundTrack>\n"
                  "</Resources>\n<Curves>\n" +
                      curves + "</Curves>\n</ZRK>\n");
    }
    TempDir dir;
};

TEST(MusicCommands, CheckGridPrintsEveryRowWithItsBeatAndBar) {
    Show show("\t<beat><Name>B</Name></beat>\n\t<note><Name>N</Name><Channel>4</Channel></note>\n");
    // One run covers two things: the bad channel makes the check fail, and the grid is printed all
    // the same.
    const ProcessResult r = vestara({"check", show.dir.path(), "--grid"});
    EXPECT_EQ(r.exitStatus, 1) << "the note curve names a channel the module lacks";
    EXPECT_NE(r.out.find(":7: error: note curve \"N\": the module has no channel 4 (its channels are 1 to 2)"),
              std::string::npos)
        << r.out;
    // A row lasts 60 / 125 / 4 = 0.12 s, so 64 rows take 7.68 s and make 16 beats or 4 bars.
    EXPECT_NE(r.out.find("grid of music/song.xm: the module's rows; 125.00 beats a minute, 4 rows a beat, 16 rows a "
                         "bar; 64 rows, 16 beats, 4 bars over 7.680 s\n"),
              std::string::npos)
        << r.out;
    // Row 4 comes at 4 * 0.12 = 0.48 s and begins beat 1 but no bar, so the bar column is blank.
    // Row 16, at 1.92 s, begins beat 4 and bar 1.
    EXPECT_NE(r.out.find("\n     0.480      4      1             0       0   4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n     1.920     16      4      1      0       0  16\n"), std::string::npos) << r.out;
}

TEST(MusicCommands, ImportSyncWritesTheFilesTracksIntoTheScript) {
    Show show("\t<track><Name>cam:x</Name></track>\n\t<beat><Name>B</Name></beat>\n");
    const std::string before = readFile(show.dir.file("script/demo.zrk"));
    const std::string project = show.dir.write(
        "edit.rocket",
        "<?xml version=\"1.0\"?><rootElement><tracks><track name=\"cam:x\"><key row=\"0\" value=\"1\" "
        "interpolation=\"1\"/><key row=\"8\" value=\"2\" interpolation=\"0\"/></track><track name=\"fov\"><key "
        "row=\"4\" value=\"60\" interpolation=\"2\"/></track></tracks></rootElement>");
    ProcessResult r = vestara({"import-sync", project, show.dir.path()});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("2 tracks into "), std::string::npos) << r.out;
    const std::string after = readFile(show.dir.file("script/demo.zrk"));
    // The script already has cam:x, so its one-line element is rewritten where it stands, now with
    // keys.
    EXPECT_NE(after.find("\t<track>\n\t\t<Name>cam:x</Name>\n\t\t<Key><Row>0</Row><Value>1</Value>"
                         "<Interpolation>1</Interpolation></Key>\n\t\t<Key><Row>8</Row>"),
              std::string::npos)
        << after;
    // The script has no fov track, so it is added after the last curve.
    EXPECT_NE(after.find("\t<beat><Name>B</Name></beat>\n\t<track>\n\t\t<Name>fov</Name>"), std::string::npos) << after;
    EXPECT_EQ(after.substr(0, after.find("\t<track>")), before.substr(0, before.find("\t<track>")));
    EXPECT_EQ(vestara({"check", show.dir.path()}).exitStatus, 0);

    // A .track file named after the show's track replaces its keys.
    std::string bytes = std::string("\1\0\0\0", 4) + std::string("\x10\0\0\0", 4);
    // The bytes so far are a count of 1 and the row 16, both little-endian; the value and the
    // interpolation byte complete the one key. The explicit lengths above keep the zero bytes,
    // which would otherwise end the strings.
    const float value = 0.5f;
    bytes.append(reinterpret_cast<const char*>(&value), 4);
    bytes.push_back('\3');
    r = vestara({"import-sync", show.dir.write("sync_cam:x.track", bytes), show.dir.path()});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The key follows the name directly and the closing tag follows the key, so the keys at rows 0
    // and 8 from the first import are gone.
    EXPECT_NE(readFile(show.dir.file("script/demo.zrk"))
                  .find("<Name>cam:x</Name>\n\t\t<Key><Row>16</Row><Value>0.5</Value><Interpolation>3</Interpolation>"
                        "</Key>\n\t</track>"),
              std::string::npos);

    // Input that cannot be parsed exits with 1, a call that lacks the show's folder with 2.
    r = vestara({"import-sync", show.dir.write("bad.rocket", "<tracks><track name=\"a\">"), show.dir.path()});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("bad.rocket: line 1: "), std::string::npos) << r.err;
    EXPECT_EQ(vestara({"import-sync", project}).exitStatus, 2);
}

}  // namespace
