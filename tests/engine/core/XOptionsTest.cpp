/*
 * Checks how an options document becomes the fields of the player's XOptions, and how saveXML
 * turns those fields back into text. The fixture writes a document into a temporary directory, has
 * the player load it without creating a window, and hands back the options object the player
 * holds. The tests on writing change that object, save it to a string and feed the string through
 * the same path, so writer and reader are held to one format. A file that cannot be found ends in
 * a fatal message, which the test catches as an exception.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Files.h"
#include "Registries.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "quenda/Seams.h"

namespace {

class XOptionsTest : public EngineTest {
protected:
    // The file name and the player are the same for each call in a test, so check what one
    // document gave before reading the next.
    XOptions& read(const std::string& text) {
        const std::string path = dir.write("options.xml", text);
        player.loadXOptionsNoCreateWindow(path.c_str());
        return *player.getXOptions();
    }
    TempDir dir;
    Vestara player{nullptr, SW_SHOWNORMAL, nullptr};
};

TEST_F(XOptionsTest, ADocumentWithoutScreenKeepsTheDefaults) {
    // The one value given, 7, proves that the document was read, so the other fields are defaults
    // of a loaded document.
    XOptions& o = read("<Options><XO3d><Init>7</Init></XO3d></Options>");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_FALSE(o.fullScreen);
    EXPECT_TRUE(o.antialiasing);
    EXPECT_TRUE(o.bilinealFiltering);
    EXPECT_EQ(o.clearColor, 0x1F1F1Fu);
    EXPECT_EQ(o.title, "KALDER Vestara");
    // Sizes are held in bytes: 50 * 1048576 = 52428800 for the heap, and one megabyte for the file
    // cache.
    EXPECT_EQ(o.heapSize, 52428800);
    EXPECT_EQ(o.fileCacheSize, 1048576);
    EXPECT_EQ(o.objectSetting, 7);
    EXPECT_EQ(o.octreeSetting, 50000);
}

TEST_F(XOptionsTest, AScreenElementAssignsAllItsFields) {
    XOptions& o = read("<Options><Screen><Width>1024</Width></Screen></Options>");
    EXPECT_EQ(o.width, 1024);
    // Height becomes 0 here, not 600: a Screen element assigns its absent children too, so leaving
    // out a child differs from leaving out Screen.
    EXPECT_EQ(o.height, 0);
    EXPECT_FALSE(o.antialiasing);
    EXPECT_FALSE(o.bilinealFiltering);
    EXPECT_EQ(o.clearColor, 0u);
    EXPECT_EQ(o.title, "");
}

TEST_F(XOptionsTest, SwitchesAreTrueOnlyForTheExactText) {
    const struct {
        const char* text;
        // The text is neither trimmed nor folded to one case, so a space on either side already
        // turns the switch off.
        bool on;
    } cases[] = {{"TRUE", true}, {"true", false}, {" TRUE", false}, {"TRUE ", false}, {"1", false}};
    for (const auto& c : cases) {
        XOptions& o = read(std::string("<Options><Screen><FullScreen>") + c.text + "</FullScreen></Screen></Options>");
        EXPECT_EQ(o.fullScreen, c.on) << '"' << c.text << '"';
    }
}

TEST_F(XOptionsTest, SizesAreMegabytesInUnsignedArithmetic) {
    // 64 * 1048576 = 67108864 and 2 * 1048576 = 2097152.
    XOptions& o = read("<Options><XMem><Init>64</Init></XMem><XFsf><Init>2</Init></XFsf></Options>");
    EXPECT_EQ(o.heapSize, 67108864);
    EXPECT_EQ(o.fileCacheSize, 2097152);
    // An XMem without Init counts as 0 megabytes and replaces the default of 50.
    XOptions& empty = read("<Options><XMem/></Options>");
    EXPECT_EQ(empty.heapSize, 0);
    // 4096 * 1048576 is 2 to the 32nd, which leaves 0 in 32 bits.
    XOptions& huge = read("<Options><XMem><Init>4096</Init></XMem></Options>");  // wraps, no overflow trap
    EXPECT_EQ(huge.heapSize, 0);
}

TEST_F(XOptionsTest, AnEmptyPackedFileLeavesTheEarlierOne) {
    XOptions& o = read("<Options><XFsf><PackWyx>data.zip</PackWyx></XFsf><XFsf><PackWyx></PackWyx></XFsf></Options>");
    EXPECT_EQ(o.packFile, "data.zip");
}

TEST_F(XOptionsTest, TheLaterOfTwoElementsWins) {
    // Options is also found below another root element.
    XOptions& o = read("<Root><Options><Screen><Width>1</Width></Screen><Screen><Width>2</Width></Screen></Options></Root>");
    EXPECT_EQ(o.width, 2);
}

TEST_F(XOptionsTest, WrittenOptionsReadBackTheSame) {
    XOptions& o = read("<Options/>");
    o.width = 1280;
    o.height = 720;
    o.fullScreen = true;
    o.antialiasing = false;
    o.clearColor = 0x0000FF;
    o.title = "Rock & <Roll>";
    o.heapSize = 64 << 20;
    o.fileCacheSize = 3 << 20;
    o.objectSetting = 12;
    o.octreeSetting = 34;
    std::ostringstream os;
    o.saveXML(os);
    // The colour is written as six lower case hex digits, so the leading zeros of 0x0000FF must
    // stay.
    EXPECT_NE(os.str().find("\t\t<ClearColor>0000ff</ClearColor>\n\t\t<Width>1280</Width>\n"), std::string::npos)
        << os.str();
    EXPECT_NE(os.str().find("<Title>Rock &amp; &lt;Roll&gt;</Title>"), std::string::npos);
    EXPECT_EQ(os.str().substr(0, 20), "<Options>\n\t<Screen>\n");

    XOptions& back = read(os.str());
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.height, 720);
    EXPECT_TRUE(back.fullScreen);
    EXPECT_FALSE(back.antialiasing);
    // This field was left at its default. A Screen element without it would read as false, so true
    // here shows that the writer puts it out.
    EXPECT_TRUE(back.bilinealFiltering);
    EXPECT_EQ(back.clearColor, 0x0000FFu);
    EXPECT_EQ(back.title, "Rock & <Roll>");
    EXPECT_EQ(back.heapSize, 64 << 20);
    EXPECT_EQ(back.fileCacheSize, 3 << 20);
    EXPECT_EQ(back.objectSetting, 12);
    EXPECT_EQ(back.octreeSetting, 34);
}

TEST_F(XOptionsTest, TheMusicsTempoIsWrittenOnlyWhenGivenAndReadsBack) {
    XOptions& o = read("<Options/>");
    std::ostringstream plain;
    o.saveXML(plain);
    // A tempo nobody set leaves no Music element at all.
    EXPECT_EQ(plain.str().find("<Music>"), std::string::npos);
    o.musicTempo.bpm = 128.5f;
    o.musicTempo.firstBeat = 0.25f;
    o.musicTempo.rowsPerBeat = 8;
    std::ostringstream os;
    o.saveXML(os);
    // Once a tempo is given all four values are written, the unset RowsPerBar as 0.
    EXPECT_NE(os.str().find("\t<Music>\n\t\t<BPM>128.5</BPM>\n\t\t<FirstBeat>0.25</FirstBeat>\n"
                            "\t\t<RowsPerBeat>8</RowsPerBeat>\n\t\t<RowsPerBar>0</RowsPerBar>\n\t</Music>\n</Options>"),
              std::string::npos)
        << os.str();
    XOptions& back = read(os.str());
    EXPECT_EQ(back.musicTempo.bpm, 128.5f);
    EXPECT_EQ(back.musicTempo.firstBeat, 0.25f);
    EXPECT_EQ(back.musicTempo.rowsPerBeat, 8);
    EXPECT_EQ(back.musicTempo.rowsPerBar, 0);
}

TEST_F(XOptionsTest, AMissingOptionsFileNamesThePathTried) {
    try {
        player.loadXOptionsNoCreateWindow("no\\options.xml");
        FAIL() << "no fatal message";
    } catch (const quenda::seams::FatalMessage& e) {
        // The message shows the path with its backslash turned into a slash, which is the form
        // that was tried.
        EXPECT_STREQ(e.what(), "Script ZRK file doesn't exists\nno/options.xml");
    }
}

}  // namespace
