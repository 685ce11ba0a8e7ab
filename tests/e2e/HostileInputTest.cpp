// Shows from strangers, played by Demo as a user plays them: each hostile or
// absurd input ends in one clear line and an ordinary exit, never a signal or
// a sanitizer report.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Files.h"
#include "Process.h"
#include "Registries.h"

namespace {

// Each case runs with both display variables blank and SDL on its offscreen and dummy drivers, so
// a run needs neither a screen nor a sound card.
const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

const char* const kOptions =
    "<Options><Screen><FullScreen>FALSE</FullScreen><ClearColor>203080</ClearColor><Width>160</Width>"
    "<Height>120</Height></Screen></Options>";

// A script of these resources, shown by one effect for a fifth of a second.
std::string script(const std::string& resources, const std::string& shown = "p",
                   const std::string& interval = "<Start>0</Start><End>0.2</End>") {
    // The plane "p" is written into each script, so the effect has something to show even when
    // `resources` is empty or fails to load. A case that needs its own resource played names it in
    // `shown`; the others only have it loaded beside "p".
    return "<ZRK><Resources><Plane2D><Name>p</Name><Width>16</Width><Height>16</Height>"
           "<UpLeftCorner>0,0</UpLeftCorner></Plane2D>" +
           resources + "</Resources><Effects><Effect><Name>e</Name><Resource>" + shown +
           "</Resource></Effect></Effects><Layers><Layer><Intervals><Interval>" + interval +
           "<Effect>e</Effect></Interval></Intervals></Layer></Layers></ZRK>";
}

// The file name goes into the XML as it stands, without escaping, so it must hold no markup
// characters.
std::string texture(const std::string& file) {
    return "<Texture><Name>t</Name><FileName>" + file + "</FileName></Texture>";
}

// Writes the lowest byte first, as BMP and MD2 headers store their numbers: 40000 (0x9c40) becomes
// 40 9c 00 00. The string must already reach to `at` + 4, for nothing here makes it longer.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A grey 24-bit BMP; with `header` only, its pixels are left out.
std::string bmp(uint32_t width, uint32_t height, bool headerOnly = false) {
    // BMP rows are padded to a multiple of four bytes: a width of 1 gives (3 + 3) / 4 * 4 = 4, a
    // width of 2 gives 8.
    const size_t row = (width * 3 + 3) / 4 * 4;
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<uint32_t>(54 + row * height));
    // The pixels start right after the 14-byte file header and the 40-byte info header, 54 bytes
    // in all.
    put32(s, 10, 54);
    put32(s, 14, 40);
    put32(s, 18, width);
    put32(s, 22, height);
    // One plane and 24 bits a pixel are two-byte fields; their high bytes stay zero from the fill
    // above.
    s[26] = 1;
    s[28] = 24;
    if (!headerOnly) s += std::string(row * height, '\x80');
    return s;
}

// An MD2 header that claims a billion frames in a file of 68 bytes.
std::string md2Claiming() {
    // The 68 bytes are the header alone. The version, 8, and the three vertices are plausible, so
    // the frame count, 1 << 30, is what no file of this size can back.
    std::string s(68, '\0');
    s.replace(0, 4, "IDP2");
    put32(s, 4, 8);
    put32(s, 24, 3);
    put32(s, 40, 1u << 30);
    return s;
}

// Each entity from l1 to l9 names the one before it ten times, so &l9; would expand to 10^9 planes
// although the document itself is tiny. A parser that expanded it would run out of memory or time
// before it could report anything.
std::string laughs() {
    std::string s = "<!DOCTYPE ZRK [<!ENTITY l0 \"<Plane2D><Name>x</Name></Plane2D>\">";
    for (int i = 1; i < 10; ++i) {
        s += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) s += "&l" + std::to_string(i - 1) + ";";
        s += "\">";
    }
    return s + "]><ZRK><Resources>&l9;</Resources></ZRK>";
}

struct HostileCase {
    const char* name;
    // The show's folder is <tmp>/show; `make` writes into it and around it.
    std::function<void(TempDir&)> make;
    // In the table this is 255 where the script is refused as a whole, and 0 where the show still
    // plays without the part that could not be used.
    int exitStatus;
    // What stderr must hold (whole lines, or their start where the driver's
    // limits follow), "@" standing for the show's folder.
    std::vector<std::string> lines;
};

// Both files go one level below the temporary folder, which leaves room beside the show for files
// that a script must not reach.
void show(TempDir& dir, const std::string& zrk, const std::string& options = kOptions) {
    dir.write("show/options.xml", options);
    dir.write("show/script/demo.zrk", zrk);
}

const std::string kParseError = "Vestara Error: Error: could not parse XML file";

// An empty list of lines means that only the exit and the absence of sanitizer reports are
// checked. The oversized script is a valid one followed by 64 * 2^20 + 1 spaces, so its size alone
// is at fault; the message counts the started megabyte and says 65.
const HostileCase kCases[] = {
    {"an empty script", [](TempDir& d) { show(d, ""); }, 255, {kParseError}},
    {"a script of only a comment", [](TempDir& d) { show(d, "<!-- nothing here -->"); }, 255, {kParseError}},
    {"a truncated script", [](TempDir& d) { show(d, script("").substr(0, 120)); }, 255, {kParseError}},
    {"a script above 64 MB",
     [](TempDir& d) { show(d, script("") + std::string((64u << 20) + 1, ' ')); },
     255,
     {kParseError, "script/demo.zrk:0: error: it is 65 MB, more than the 64 MB a document may be"}},
    {"an entity bomb", [](TempDir& d) { show(d, laughs()); }, 255, {kParseError}},
    {"an external entity",
     [](TempDir& d) { show(d, "<!DOCTYPE ZRK [<!ENTITY x SYSTEM \"/etc/passwd\">]><ZRK>&x;</ZRK>"); },
     255,
     {kParseError, "script/demo.zrk:0: error: it names the outside file \"/etc/passwd\", which is never read"}},
    {"a render texture of 1e9 pixels a side",
     [](TempDir& d) {
         show(d, script("<RenderTexture><Name>rt</Name><Width>1e9</Width><Height>256</Height></RenderTexture>", "rt"));
     },
     0,
     {"script/demo.zrk:1: error: RENDERTEXTURE \"rt\": 1000000000x256 pixels: it is more than 8192x8192 pixels or"}},
    {"a render texture of 4294967295 pixels a side",
     [](TempDir& d) {
         // The height comes back in the message as 2147483647, the largest signed 32-bit number:
         // it is held at that limit and does not wrap round to a small or negative size.
         show(d, script("<RenderTexture><Name>rt</Name><Width>256</Width><Height>4294967295</Height></RenderTexture>",
                        "rt"));
     },
     0,
     {"script/demo.zrk:1: error: RENDERTEXTURE \"rt\": 256x2147483647 pixels: it is more than 8192x8192 pixels or"}},
    {"NaN and infinities in sizes, positions, counts and colours",
     [](TempDir& d) {
         // The effect shows the particle system, so its odd numbers go through playing as well as
         // loading. The clear colour in the options is NaN too.
         show(d,
              script("<Plane2D><Name>q</Name><Width>nan</Width><Height>inf</Height><UpLeftCorner>nan,-inf"
                     "</UpLeftCorner><Depth>nan</Depth></Plane2D>"
                     "<RenderTexture><Name>rt</Name><Width>nan</Width><Height>inf</Height></RenderTexture>"
                     "<ParticleSystem><Name>s</Name><NPart>nan</NPart><TamMax>inf</TamMax><TamMin>-inf</TamMin>"
                     "<PosSource>nan,inf,-inf</PosSource><Direction>nan,0,0</Direction><Life>inf</Life>"
                     "<TAlpha>nan</TAlpha></ParticleSystem>",
                     "s"),
              "<Options><Screen><ClearColor>nan</ClearColor><Width>160</Width><Height>120</Height></Screen>"
              "</Options>");
     },
     0,
     {}},
    {"an interval at NaN",
     [](TempDir& d) { show(d, script("", "p", "<Start>nan</Start><End>inf</End>")); },
     0,
     {"script/demo.zrk:1: error: the interval of the effect \"e\": from nan to inf is no span of time; the "
      "interval is left out"}},
    {"an interval that ends before it starts",
     [](TempDir& d) { show(d, script("", "p", "<Start>0.2</Start><End>0.1</End>")); },
     0,
     {"script/demo.zrk:1: error: the interval ends at 0.1, not after its start at 0.2"}},
    {"a 1x1 image",
     [](TempDir& d) {
         show(d, script(texture("data/one.bmp")));
         d.write("show/data/one.bmp", bmp(1, 1));
     },
     0,
     {}},
    {"an image wider than the driver allows",
     [](TempDir& d) {
         // This file does hold its 120000 bytes of pixels, so the image can be read and only its
         // width is out of bounds; hence a warning and not an error.
         show(d, script(texture("data/wide.bmp")));
         d.write("show/data/wide.bmp", bmp(40000, 1));
     },
     0,
     {"script/demo.zrk:1: warning: TEXTURE: \"data/wide.bmp\" is 40000x1 pixels, more than 8192x8192 pixels or"}},
    {"an image of absurd size",
     [](TempDir& d) {
         // Only the 54 header bytes are written. The size must be judged from them, before memory
         // for 10^10 pixels is asked for.
         show(d, script(texture("data/huge.bmp")));
         d.write("show/data/huge.bmp", bmp(100000, 100000, true));
     },
     0,
     {"script/demo.zrk:1: error: TEXTURE: cannot load \"data/huge.bmp\": it is 100000x100000 pixels, more than the "
      "268435456 an image "
      "may have"}},
    {"an image whose header claims more than its file holds",
     [](TempDir& d) {
         show(d, script(texture("data/lies.gif")));
         // The length is given because the data holds a zero byte, at which a plain literal would
         // end.
         d.write("show/data/lies.gif", std::string("GIF89a\x03\x46\x38\x39\x61\x7f\x05\x00\x3b", 15));
     },
     0,
     {"script/demo.zrk:1: error: TEXTURE: cannot load \"data/lies.gif\": it claims 17923x14648 pixels, more than a "
      "file of 15 bytes holds"}},
    {"garbage model files",
     [](TempDir& d) {
         show(d, script("<Object><Name>o</Name><FileName>data/junk.obj</FileName></Object>"
                        "<Object><Name>m</Name><FileName>data/claims.md2</FileName></Object>"));
         // The face names vertices 2 to 4 where the file has a single vertex line. The explicit 26
         // keeps the zero byte and the text after it.
         d.write("show/data/junk.obj", std::string("v 1 2\nf 1 2 3 4\n\x01\xff\x00garbage", 26));
         d.write("show/data/claims.md2", md2Claiming());
     },
     0,
     {"script/demo.zrk:1: error: OBJECT: cannot load \"data/junk.obj\": OBJ: vertex index out of range",
      "script/demo.zrk:1: error: OBJECT: cannot load \"data/claims.md2\": the MD2 header has impossible counts"}},
    {"a file above the show's folder",
     [](TempDir& d) {
         show(d, script(texture("..\\outside.bmp")));
         // The image is well formed and really there, so only the rule about the folder can keep
         // it from loading.
         d.write("outside.bmp", bmp(2, 2));
     },
     0,
     {"script/demo.zrk:1: error: TEXTURE \"t\": the FileName \"..\\outside.bmp\" lies outside the show's folder \"@\"; "
      "it is not "
      "read"}},
    {"an absolute path",
     [](TempDir& d) { show(d, script(texture("/etc/passwd"))); },
     0,
     {"script/demo.zrk:1: error: TEXTURE \"t\": the FileName \"/etc/passwd\" lies outside the show's folder \"@\"; it "
      "is not read"}},
    {"a link that leads out of the show",
     [](TempDir& d) {
         show(d, script(texture("data/link.bmp")));
         d.write("outside.bmp", bmp(2, 2));
         // The link's own name lies inside the show, so a check of the name alone would let it
         // pass; the path has to be resolved first. The folder show/data must exist by now, and
         // the test creates it before it calls `make`.
         std::filesystem::create_symlink(d.file("outside.bmp"), d.file("show/data/link.bmp"));
     },
     0,
     {"script/demo.zrk:1: error: TEXTURE \"t\": the FileName \"data/link.bmp\" lies outside the show's folder \"@\"; "
      "it is not "
      "read"}},
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty: it would be found at each position and the loop would not
    // end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(HostileInput, EndsInAClearLineAndAnOrdinaryExit) {
    for (const HostileCase& c : kCases) {
        // A new folder for each case, so that no file of one case can change the outcome of the
        // next.
        TempDir dir;
        std::filesystem::create_directories(dir.file("show/data"));
        c.make(dir);
        // The messages name the folder with its links resolved. Where the temporary folder is
        // itself reached through a link, the unresolved path would not match what "@" stands for.
        const std::string folder = std::filesystem::canonical(dir.file("show")).string();
        const ProcessResult r = runProgram(programPath("Demo"), {}, folder, kNoDisplay, 120);
        // These are EXPECTs, so one failing case does not keep the rest of the table from running;
        // the case's name in the message tells them apart.
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.name << "\n" << r.err;
        for (const std::string& line : c.lines) {
            EXPECT_NE(r.err.find(replaceAll(line, "@", folder)), std::string::npos)
                << c.name << ": no \"" << line << "\" in\n"
                << r.err;
        }
        // The exit status is not enough here: the undefined-behaviour sanitizer by default prints
        // its "runtime error" line and lets the program go on to exit with 0.
        for (const char* sanitizer : {"AddressSanitizer", "LeakSanitizer", "runtime error"}) {
            EXPECT_EQ(r.err.find(sanitizer), std::string::npos) << c.name << "\n" << r.err;
        }
    }
}

}  // namespace
