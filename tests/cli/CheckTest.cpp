// vestara check and the command line, run as an author runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "Files.h"
#include "Process.h"
#include "Registries.h"

namespace {

// Runs the built vestara program as a child process and compares its exit status, standard output
// and standard error with what an author should see. Most tests write a small show into a
// temporary folder and call vestara() on it; script() puts its pieces on fixed lines, so the line
// numbers in the expected messages follow from its layout. Two tests call runProgram directly, one
// to change the environment below and one to compare the pictures of FrameTool. The SDL drivers
// named here let the programs run without a window or a sound device.
const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

// The working folder is the root unless `cwd` is given, so a test that names its show by a
// relative path has to pass the folder too.
ProcessResult vestara(const std::vector<std::string>& args, const std::string& cwd = "/") {
    return runProgram(programPath("vestara"), args, cwd, kNoDisplay, 120);
}

const char* const kOptions =
    "<Options><Screen><Width>320</Width><Height>240</Height><ClearColor>203080</ClearColor>"
    "<Title>T</Title></Screen></Options>";

// A show whose script is `script`, with a texture file data/dot.png.
struct Show {
    // `dir` is constructed before this body runs, so the folder is there to write into. The
    // picture is written whether or not the script names it: the case of the wrong letter case
    // needs dot.png to exist, and the missing-file case needs gone.png not to.
    explicit Show(const std::string& script) {
        dir.write("options.xml", kOptions);
        dir.write("script/demo.zrk", script);
        dir.write("data/dot.png", readFile(fixturePath("shows/sample/data/dot.png")));
    }
    TempDir dir;
};

// A script around `resources`, an effect `E` drawing `resource` from 0 to 1 s, and `more`.
std::string script(const std::string& resources, const std::string& resource = "t", const std::string& effects = "",
                   const std::string& intervals = "") {
    return "<ZRK>\n<Resources>\n" + resources + "</Resources>\n<Effects>\n<Effect><Name>E</Name><Resource>" + resource +
           "</Resource></Effect>\n" + effects +
           "</Effects>\n<Layers><Layer><Order>0</Order><Intervals>\n"
           "<Interval><Start>0</Start><End>1</End><Effect>E</Effect></Interval>\n" +
           intervals + "</Intervals></Layer></Layers>\n</ZRK>\n";
}

// The script itself holds a single backslash, while the messages about loading a file name the
// path with a forward slash.
const std::string kTexture = "<Texture><Name>t</Name><FileName>data\\dot.png</FileName></Texture>\n";

TEST(CheckCommand, EachProblemAtItsLine) {
    const struct {
        const char* what;
        std::string script;
        std::string expected;  // the lines after the file name, then the summary's count; @ is the show's folder
        int status;
    } cases[] = {
        {"a well-formed error", "<ZRK>\n<Resources>\n</ZRK>\n",
         ":3: error: Opening and ending tag mismatch: Resources line 2 and ZRK\n", 1},
        {"an unknown resource kind", script(kTexture + "<Texture2><Name>u</Name></Texture2>\n"),
         ":4: error: unknown resource kind <Texture2>; did you mean <Texture>?\n", 1},
        {"an unknown modifier kind",
         script(kTexture, "t",
                "<Effect><Name>F</Name><Resource>t</Resource><Modifiers>\n<LinkToNothing/>\n"
                "</Modifiers></Effect>\n"),
         ":8: error: unknown modifier kind <LinkToNothing>\n", 1},
        {"a missing file", script("<Texture><Name>t</Name><FileName>data\\gone.png</FileName></Texture>\n"),
         ":3: error: TEXTURE: cannot load \"data/gone.png\": the file is missing\n", 1},
        {"a name in another letter case",
         script("<Texture><Name>t</Name><FileName>data\\Dot.PNG</FileName></Texture>\n"),
         ":3: warning: \"data/Dot.PNG\" is not there in that letter case; did you mean \"data/dot.png\"?\n", 0},
        {"an effect naming no resource", script(kTexture, "ghost"),
         ":3: warning: Texture \"t\" is used by no effect\n"
         ":6: error: effect \"E\": the resource \"ghost\" is not declared\n",
         1},
        {"an interval naming no effect",
         script(kTexture, "t", "",
                "<Interval><Start>1</Start><End>2</End>"
                "<Effect>Nobody</Effect></Interval>\n"),
         ":10: error: the effect \"Nobody\" is not declared\n", 1},
        {"an interval that ends first",
         script(kTexture, "t", "",
                "<Interval><Start>2</Start><End>1</End>"
                "<Effect>E</Effect></Interval>\n"),
         ":10: error: the interval ends at 1, not after its start at 2\n", 1},
        {"a time that is no number",
         script(kTexture, "t", "",
                "<Interval><Start>1</Start><End>2s</End>"
                "<Effect>E</Effect></Interval>\n"),
         ":10: error: <End>: \"2s\" is not a number; 2 is taken\n", 1},
        {"a curve that is not declared",
         script(kTexture + "<Camera><Name>c</Name></Camera>\n", "t",
                "<Effect><Name>F</Name><Resource>c</Resource><Modifiers>\n"
                "<LinkToHFov><Curve>wobble</Curve></LinkToHFov>\n</Modifiers></Effect>\n"),
         ":9: error: <LinkToHFov>: the curve \"wobble\" is not declared\n", 1},
        {"two resources of one name", script(kTexture + kTexture),
         ":4: warning: a resource named \"t\" is already declared at line 3; that one is used\n", 0},
        {"two effects of one name", script(kTexture, "t", "<Effect><Name>E</Name><Resource>t</Resource></Effect>\n"),
         ":7: warning: an effect named \"E\" is already declared at line 6; that one is used\n", 0},
        {"a file outside the show",
         script("<Texture><Name>t</Name><FileName>..\\..\\etc\\passwd</FileName></Texture>\n"),
         ":3: error: TEXTURE \"t\": the FileName \"..\\..\\etc\\passwd\" lies outside the show's folder \"@\"; it "
         "is not read\n",
         1},
        {"a resource nothing uses", script(kTexture + "<Camera><Name>c</Name></Camera>\n"),
         ":4: warning: Camera \"c\" is used by no effect\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show show(c.script);
        const ProcessResult r = vestara({"check", show.dir.path()});
        EXPECT_EQ(r.exitStatus, c.status) << r.out << r.err;
        const std::string file = show.dir.path() + "/script/demo.zrk";
        std::string expected;
        // The counts are taken from the expected lines themselves, so a case doesn't state them; a
        // line without ": error: " counts as a warning. The `ghost` case gives one of each, hence
        // "1 error, 1 warning".
        int errors = 0, warnings = 0;
        // Takes one line per turn. Each expected text must end with a newline: without it `next`
        // would be npos, and npos + 1 wraps to 0, which starts the text over without end.
        for (size_t at = 0, next = 0; at < c.expected.size(); at = next + 1) {
            next = c.expected.find('\n', at);
            std::string line = c.expected.substr(at, next - at);
            // The temporary folder's path is known only at run time, so the table marks its place
            // with @; the first one in a line is replaced.
            if (line.find('@') != std::string::npos) line.replace(line.find('@'), 1, show.dir.path());
            expected += file + line + "\n";
            (line.find(": error: ") != std::string::npos ? errors : warnings)++;
        }
        // Singular is used for exactly one, so zero reads "0 errors, 0 warnings".
        expected += show.dir.path() + ": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                    std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n");
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
    }
}

// An editor's unsaved text is checked in place of the script on disk, its
// problems told at the script's path and the text's own lines.
TEST(CheckCommand, ATextGivenInPlaceOfTheScriptIsCheckedWithTheShowsFiles) {
    Show show(script(kTexture));
    const std::string file = show.dir.path() + "/script/demo.zrk";
    const std::string edited = show.dir.write("unsaved.zrk", "\n\n" + script(kTexture, "ghost"));
    ProcessResult r = vestara({"check", show.dir.path(), "--script", edited});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(r.out, file + ":5: warning: Texture \"t\" is used by no effect\n" + file +
                         ":8: error: effect \"E\": the resource \"ghost\" is not declared\n" + show.dir.path() +
                         ": 1 error, 1 warning\n");
    EXPECT_EQ(readFile(file), script(kTexture)) << "the script on disk is left as it is";

    // This file was never written. A script that can't be read is a failure of the run and not a
    // problem in the show, so it is told on standard error and standard output stays empty,
    // without even a summary.
    r = vestara({"check", show.dir.path(), "--script", show.dir.file("gone.zrk")});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vestara: " + show.dir.file("gone.zrk") + ": cannot be read"), std::string::npos) << r.err;
}

// Compiled where nothing is drawn: in an offscreen GL context, and where
// none can be made (SDL's dummy driver has no GL) by glslangValidator.
TEST(CheckCommand, AShaderErrorIsAtItsLineInTheShaderFile) {
    // The plane is the sole resource and E draws it, so no warning about an unused resource gets
    // in front of the shader's error.
    Show show(script("<ShaderPlane><Name>s</Name><FileName>shaders\\x.glsl</FileName></ShaderPlane>\n", "s"));
    show.dir.write("shaders/x.glsl",
                   "// a plasma\n"
                   "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
                   "    vec2 uv = fragCoord / iResolution.xy;\n"
                   "    fragColor = vec4(uv, wobble, 1.0);\n"
                   "}\n");
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        // A copy is changed, since the shared map is const and the other tests need its offscreen
        // driver.
        std::map<std::string, std::string> env = kNoDisplay;
        env["SDL_VIDEODRIVER"] = driver;
        // With "." as the show, the message is expected to begin with the shader's path relative
        // to the show's folder.
        const ProcessResult r = runProgram(programPath("vestara"), {"check", "."}, show.dir.path(), env, 120);
        EXPECT_EQ(r.exitStatus, 1) << r.out << r.err;
        EXPECT_EQ(r.out.rfind("shaders/x.glsl:4: error: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("wobble"), std::string::npos) << r.out;
    }
    // The same show with a correct shader has to pass, which shows that the failures above came
    // from the shader's text and not from the setup.
    show.dir.write("shaders/x.glsl", "void mainImage(out vec4 c, in vec2 p) { c = vec4(p / iResolution.xy, 0, 1); }\n");
    const ProcessResult fixed = vestara({"check", show.dir.path()});
    EXPECT_EQ(fixed.exitStatus, 0) << fixed.out;
}

TEST(CheckCommand, TheBundledShowsHaveNoProblem) {
    // Each name is copied into a std::string, which lets the expected output below be joined with
    // +.
    for (const std::string show : {"shows/sample", "shows/showcase"}) {
        // Run from the fixtures' folder, so the summary repeats the short relative name given on
        // the command line.
        const ProcessResult r = vestara({"check", show}, fixturePath(""));
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.out, show + ": 0 errors, 0 warnings\n");
    }
}

TEST(CheckCommand, APackedShowIsReadFromItsArchive) {
    TempDir dir;
    ZipWriter zip;
    zip.add("options.xml", kOptions);
    zip.add("script/demo.zrk", script("<Texture><Name>t</Name><FileName>data\\gone.png</FileName></Texture>\n"));
    zip.add("data/dot.png", readFile(fixturePath("shows/sample/data/dot.png")));
    zip.save(dir.file("show.zip"));
    const ProcessResult r = vestara({"check", "show.zip"}, dir.path());
    EXPECT_EQ(r.exitStatus, 1);
    // A problem inside an archive is placed by the archive's name, then the path within it, then
    // the line.
    EXPECT_EQ(r.out,
              "show.zip:script/demo.zrk:3: error: TEXTURE: cannot load \"data/gone.png\": the file is missing\n"
              "show.zip: 1 error, 0 warnings\n");
}

// The bundled show with some of its files in its data archive, as shows are
// packed for a party: read by vestara as Demo and FrameTool read it.
TEST(CheckCommand, FilesInTheShowsDataArchiveAreFoundByEveryProgram) {
    TempDir packed;
    std::filesystem::copy(fixturePath("shows/sample"), packed.path(), std::filesystem::copy_options::recursive);
    ZipWriter zip;
    // Each file is read into the archive before it is removed from the folder, so afterwards the
    // archive is the one place in this copy that holds it.
    for (const char* file : {"data/title.png", "data/torus.obj", "data/torus.mtl", "data/checker.png"}) {
        zip.add(file, readFile(packed.file(file)));
        std::filesystem::remove(packed.file(file));
    }
    zip.save(packed.file("data.zip"));
    std::string options = readFile(packed.file("options.xml"));
    // A replaced length of 0 makes this an insertion just before the closing tag. If the sample's
    // options lacked that tag, find would give npos and replace would throw, failing the test.
    options.replace(options.find("</XFsf>"), 0, "<PackWyx>data.zip</PackWyx>");
    packed.write("options.xml", options);

    const ProcessResult check = vestara({"check", packed.path()});
    EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
    EXPECT_EQ(check.out, packed.path() + ": 0 errors, 0 warnings\n");

    TempDir out;
    const std::vector<std::string> times = {"5", "14"};
    std::vector<std::string> args = {"frames", packed.path(), out.file("vestara")};
    args.insert(args.end(), times.begin(), times.end());
    ASSERT_EQ(vestara(args).exitStatus, 0);
    // FrameTool takes no subcommand: the show comes first, then the prefix of the pictures' names,
    // then the times. Prefix "unpacked" and time "5" give unpacked-5.png. The first run draws the
    // untouched show as the reference, the second reuses the list with the packed one.
    args = {fixturePath("shows/sample"), out.file("unpacked")};
    args.insert(args.end(), times.begin(), times.end());
    ASSERT_EQ(runProgram(programPath("FrameTool"), args, "/", kNoDisplay, 120).exitStatus, 0);
    args[0] = packed.path();
    args[1] = out.file("frametool");
    const ProcessResult frameTool = runProgram(programPath("FrameTool"), args, "/", kNoDisplay, 120);
    ASSERT_EQ(frameTool.exitStatus, 0) << frameTool.err;
    EXPECT_EQ(frameTool.err, "");
    for (const std::string& t : times) {
        const std::string drawn = readFile(out.file("vestara-" + t + ".png"));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both pictures.
        EXPECT_TRUE(drawn == readFile(out.file("frametool-" + t + ".png"))) << "vestara frames and FrameTool at " << t;
        EXPECT_TRUE(drawn == readFile(out.file("unpacked-" + t + ".png"))) << "packed and unpacked at " << t;
    }
}

TEST(CommandLine, HelpUsageAndMistakes) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"play", "--help"}, {"check", "--help"}}) {
        const ProcessResult r = vestara(args);
        EXPECT_EQ(r.exitStatus, 0) << args[0];
        EXPECT_EQ(r.out.rfind("usage: vestara ", 0), 0u) << r.out;
    }
    // Status 2 stands for a command line that can't be accepted, 1 for a well-formed one whose
    // show can't be opened. The last case relies on /tmp existing and holding no options.xml.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } mistakes[] = {
        {{}, 2, "A subcommand is required"},
        {{"play", "--speed", "2"}, 2, "--speed"},
        {{"play", "--size", "big"}, 2, "vestara: --size big: give the frame size as WIDTHxHEIGHT, e.g. 1280x720\n"},
        {{"play", "--fullscreen", "--window"}, 2, "excludes"},
        {{"check"}, 2, "SHOW is required"},
        {{"check", "/no/such/show"}, 1, "vestara: /no/such/show: there is no such show folder or file\n"},
        {{"play", "/tmp"}, 1, "vestara: /tmp: no show here: options.xml is missing\n"},
    };
    for (const auto& m : mistakes) {
        // back() must not be called on an empty list, and the first case has no arguments.
        SCOPED_TRACE(m.args.empty() ? "nothing" : m.args.back());
        const ProcessResult r = vestara(m.args);
        EXPECT_EQ(r.exitStatus, m.status);
        EXPECT_NE(r.err.find(m.says), std::string::npos) << r.err;
    }
}

}  // namespace
