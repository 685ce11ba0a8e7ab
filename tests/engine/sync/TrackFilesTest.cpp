// Tracks in and out of files: the sync editors' two formats, and tracks
// written into a script that keeps every other byte.
#include <gtest/gtest.h>

#include <cstring>

#include "Files.h"
#include "music/XTrackCurve.h"
#include "sync/XTrackImport.h"
#include "sync/XTrackWriter.h"

namespace {

using Tracks = std::vector<std::unique_ptr<XTrackCurve>>;

// Writes each key as row=value/interpolation and a space. The value is cut to five characters, so
// 1.5 shows as 1.500 and -2 as -2.00; digits beyond that are not compared.
std::string keys(const XTrackCurve& track) {
    std::string out;
    for (const XTrackKey& k : track.getKeys()) {
        out += std::to_string(k.row) + "=" + std::to_string(k.value).substr(0, 5) + "/" +
               std::to_string(k.interpolation) + " ";
    }
    return out;
}

// Builds the binary track format: a four-byte count, then nine bytes a key for row, value and
// interpolation. The fields are appended one by one because the struct in memory may hold padding.
// The count is passed separately so that a test can make it disagree with the keys.
std::string trackFile(const std::vector<XTrackKey>& keys, int32_t count) {
    std::string bytes(reinterpret_cast<const char*>(&count), 4);
    for (const XTrackKey& k : keys) {
        bytes.append(reinterpret_cast<const char*>(&k.row), 4);
        bytes.append(reinterpret_cast<const char*>(&k.value), 4);
        bytes.push_back(static_cast<char>(k.interpolation));
    }
    return bytes;
}

TEST(TrackImport, AProjectGivesItsTracksAndKeysWhereverTheyStand) {
    // One key sits inside a group and one track outside the tracks element, so the reader has to
    // search at any depth. The key of flash has no interpolation and gets 0.
    const std::string project =
        "<?xml version=\"1.0\"?>\n<rootElement><tracks rows=\"128\">\n"
        "<track name=\"cam:x\" folded=\"0\"><key row=\"0\" value=\"1.5\" interpolation=\"1\"/>"
        "<group><key row=\"16\" value=\"-2\" interpolation=\"3\"/></group></track>\n"
        "</tracks><more><track name=\"flash\"><key row=\"4\" value=\"1\"/></track></more></rootElement>";
    Tracks tracks;
    std::string error;
    ASSERT_TRUE(XTrackImport::readProject(project, tracks, error)) << error;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->getName(), "cam:x");
    EXPECT_EQ(keys(*tracks[0]), "0=1.500/1 16=-2.00/3 ");
    EXPECT_EQ(tracks[1]->getName(), "flash");
    EXPECT_EQ(keys(*tracks[1]), "4=1.000/0 ");
}

TEST(TrackImport, AProjectThatIsWrongSaysWhereAndWhy) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"<tracks><track name=\"a\"><key row=\"1\" value=\"2\" interpolation=\"4\"/></track></tracks>",
         "line 1: the key's interpolation \"4\" is not 0, 1, 2 or 3"},
        {"<tracks>\n<track name=\"a\"><key row=\"-1\" value=\"2\"/></track></tracks>",
         "line 2: the key's row \"-1\" is no row number"},
        {"<tracks><track name=\"a\"><key row=\"1\" value=\"x\"/></track></tracks>",
         "line 1: the key's value \"x\" is no number"},
        {"<tracks><track><key row=\"1\" value=\"1\"/></track></tracks>", "line 1: the track has no name"},
        {"<tracks></tracks>", "it holds no track element"},
    };
    for (const Case& c : cases) {
        Tracks tracks;
        std::string error;
        EXPECT_FALSE(XTrackImport::readProject(c.text, tracks, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    Tracks tracks;
    std::string error;
    // Here the XML itself is cut short and the rest of the message is the parser's wording, so
    // only the line prefix is compared.
    EXPECT_FALSE(XTrackImport::readProject("<tracks><track name=\"a\">", tracks, error));
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
}

TEST(TrackImport, ATrackFileGivesItsKeysAndRefusesAWrongCount) {
    Tracks tracks;
    std::string error;
    const std::vector<XTrackKey> written = {{0, 0.25f, 0}, {8, 4.0f, 2}, {32, -1.0f, 1}};
    ASSERT_TRUE(XTrackImport::readTrackFile(trackFile(written, 3), "cam:y", tracks, error)) << error;
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->getName(), "cam:y");
    EXPECT_EQ(keys(*tracks[0]), "0=0.250/0 8=4.000/2 32=-1.00/1 ");
    // The count must fit the length exactly. With three keys written, 2 leaves nine bytes over, 4
    // runs nine short, and -1 is no count at all.
    for (int32_t count : {2, 4, -1}) {
        EXPECT_FALSE(XTrackImport::readTrackFile(trackFile(written, count), "x", tracks, error)) << count;
    }
    // Two bytes are too few for the count itself. The file after it has the right length, but its
    // interpolation of 7 is outside 0 to 3.
    EXPECT_FALSE(XTrackImport::readTrackFile("ab", "x", tracks, error));
    EXPECT_FALSE(XTrackImport::readTrackFile(trackFile({{0, 1, 7}}, 1), "x", tracks, error));
}

TEST(TrackImport, ATrackFileIsNamedAfterTheShowsTrackItsNameEndsWith) {
    // Both x and cam_x end the name sync_cam_x. The longer one wins even though x is listed first.
    // Without a match the file's own name is used, less its folder and extension.
    const std::vector<std::string> known = {"x", "cam_x", "flash"};
    EXPECT_EQ(XTrackImport::trackName("/a/b/sync_cam_x.track", known), "cam_x");
    EXPECT_EQ(XTrackImport::trackName("flash.track", known), "flash");
    EXPECT_EQ(XTrackImport::trackName("dir/sync_other.track", known), "sync_other");
    TempDir dir;
    const std::string path = dir.write("demo_flash.track", trackFile({{2, 1, 0}}, 1));
    Tracks tracks;
    std::string error;
    // read takes the path and the known names together, so the track comes out as flash and not as
    // demo_flash.
    ASSERT_TRUE(XTrackImport::read(path, known, tracks, error)) << error;
    EXPECT_EQ(tracks[0]->getName(), "flash");
}

XTrackCurve track(const std::string& name, uint32_t row, float value) {
    XTrackCurve t;
    t.setName(name);
    t.setKey(row, value, XTRACK_LINEAR);
    return t;
}

TEST(TrackWriter, ATrackReplacesItsNamesakeOrJoinsTheCurvesAndTheRestStays) {
    XTrackCurve a = track("a", 1, 2), c = track("c<", 3, 4);
    // The first Curves stands in a comment and an attribute holds a bare >, so a plain text search
    // would cut in the wrong place. Odd spacing and the trailing comment are there to show that
    // untouched bytes survive.
    const std::string script =
        "<?xml version=\"1.0\"?>\n<!-- <Curves> in a comment -->\n<ZRK>\n<Curves>\n"
        "\t<XWave><Name>w</Name></XWave>\n"
        "\t<track><Name>a</Name><Key><Row>0</Row><Value>9</Value></Key></track>  <!-- kept -->\n"
        "</Curves>\n<Layers attr=\"a>b\"/>\n</ZRK>\n";
    std::string text = script;
    std::string error;
    // Track a exists, so its element is replaced where it stands. c< does not, so it goes in just
    // before the end of Curves, with its name escaped.
    ASSERT_TRUE(XTrackWriter::apply(text, {&a, &c}, error)) << error;
    EXPECT_EQ(text,
              "<?xml version=\"1.0\"?>\n<!-- <Curves> in a comment -->\n<ZRK>\n<Curves>\n"
              "\t<XWave><Name>w</Name></XWave>\n"
              "\t<track>\n\t\t<Name>a</Name>\n"
              "\t\t<Key><Row>1</Row><Value>2</Value><Interpolation>1</Interpolation></Key>\n\t</track>  <!-- kept -->\n"
              "\t<track>\n\t\t<Name>c&lt;</Name>\n"
              "\t\t<Key><Row>3</Row><Value>4</Value><Interpolation>1</Interpolation></Key>\n\t</track>\n"
              "</Curves>\n<Layers attr=\"a>b\"/>\n</ZRK>\n");
    // Written again, nothing changes.
    std::string again = text;
    // The second pass has to find c< by its unescaped name; comparing the raw text c&lt; would
    // miss it and add the track twice.
    ASSERT_TRUE(XTrackWriter::apply(again, {&a, &c}, error));
    EXPECT_EQ(again, text);
}

TEST(TrackWriter, AScriptWithoutCurvesGetsTheSection) {
    XTrackCurve a = track("a", 0, 1);
    // The section may be missing or written as an empty tag. In both cases it ends up as an open
    // and close pair inside the root, whose end tag stays last.
    for (const char* script : {"<ZRK><Layers></Layers></ZRK>", "<ZRK><Curves/></ZRK>"}) {
        std::string text = script, error;
        ASSERT_TRUE(XTrackWriter::apply(text, {&a}, error)) << error;
        EXPECT_NE(text.find("<Curves>\n\t<track>\n\t\t<Name>a</Name>"), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - 6), "</ZRK>");
    }
    // The tags do not match, so there is no sure place to insert. apply reports failure and leaves
    // the caller's text as it was.
    std::string broken = "<ZRK><Curves></ZRK>", error;
    EXPECT_FALSE(XTrackWriter::apply(broken, {&a}, error));
    EXPECT_EQ(broken, "<ZRK><Curves></ZRK>");
}

TEST(TrackWriter, AFileIsReplacedWholeOrLeftAsItWas) {
    TempDir dir;
    XTrackCurve a = track("a", 0, 1);
    const std::string path = dir.write("demo.zrk", "<ZRK></ZRK>\n");
    std::string error;
    ASSERT_TRUE(XTrackWriter::write(path, {&a}, error)) << error;
    EXPECT_NE(readFile(path).find("<Name>a</Name>"), std::string::npos);
    // The root is never closed, so the edit fails before the file is replaced and its old content
    // remains.
    const std::string broken = dir.write("broken.zrk", "<ZRK>");
    EXPECT_FALSE(XTrackWriter::write(broken, {&a}, error));
    EXPECT_EQ(readFile(broken), "<ZRK>");
    // A script that does not exist is an error; write only edits a file that is already there.
    EXPECT_FALSE(XTrackWriter::write(dir.file("missing.zrk"), {&a}, error));
}

}  // namespace
