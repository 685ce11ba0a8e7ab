// The mistakes a newcomer makes, each told the same way, at the same line and
// with the same severity, by every program that opens a show: vestara check,
// vestara play --watch as it starts and when a save brings the mistake, and
// Demo.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "Files.h"
#include "Process.h"
#include "Registries.h"

namespace {

// Takes away both kinds of display and gives SDL an offscreen video and a silent audio driver, so
// the programs run on a machine without screen or sound.
const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

const char* const kOptions =
    "<Options>\n"
    "<Screen>\n"
    "<Width>160</Width><Height>120</Height>\n"
    "<Antialiasing>FALSE</Antialiasing>\n"
    "<ClearColor>203080</ClearColor>\n"
    "</Screen>\n"
    "</Options>\n";

// A textured square for a fifth of a second; each line a line of the file.
const char* const kScript =
    "<ZRK>\n"
    "<Resources>\n"
    "<Texture><Name>t</Name><FileName>data\\dot.png</FileName></Texture>\n"
    "<Plane2D><Name>p</Name><Width>16</Width><Height>16</Height><UpLeftCorner>0,0</UpLeftCorner></Plane2D>\n"
    "</Resources>\n"
    "<Effects>\n"
    "<Effect><Name>e</Name><Resource>p</Resource><Modifiers>\n"
    "<LinkToTexture><Stage><Index>0</Index><Texture>t</Texture></Stage>"
    "<Operation>TEXMOD_MODULATE</Operation></LinkToTexture>\n"
    "</Modifiers></Effect>\n"
    "</Effects>\n"
    "<Layers><Layer><Order>0</Order><Intervals>\n"
    "<Interval><Start>0</Start><End>0.2</End><Effect>e</Effect></Interval>\n"
    "</Intervals></Layer></Layers>\n"
    "</ZRK>\n";

// Writes both files whole, so a mistake made through it starts from the given texts and not from
// what the folder held before. Other files in the folder stay as they are.
void writeShow(const TempDir& show, const std::string& options, const std::string& script) {
    show.write("options.xml", options);
    show.write("script/demo.zrk", script);
}

// One row of the table below. `make` can run before a program starts or while one is watching the
// folder. `said` must hold at least one line, since the test reads the first to tell which exit
// status to expect.
struct Mistake {
    const char* what;
    // Makes the mistake in a show that has none.
    std::function<void(const TempDir&)> make;
    // What every program says of it.
    std::vector<std::string> said;
};

// Changes the correct script, not the one in the folder, and writes the correct options beside it,
// so the show has this one mistake only. `from` may span lines; a replacement that drops or adds a
// line break moves the line numbers of all that follows.
void inScript(const TempDir& show, const std::string& from, const std::string& to) {
    writeShow(show, kOptions, replaced(kScript, from, to));
}

void inOptions(const TempDir& show, const std::string& from, const std::string& to) {
    writeShow(show, replaced(kOptions, from, to), kScript);
}

// Names a file that `ShowFolder` provides, so that two of these tracks bring only the warning
// about the second one, not one about a missing file.
const std::string kSoundTrack = "<SoundTrack><Name>m</Name><FileName>music\\tune.xm</FileName></SoundTrack>";

const Mistake kMistakes[] = {
    {"a misspelt kind",
     [](const TempDir& s) {
         inScript(s, "<Texture><Name>t</Name><FileName>data\\dot.png</FileName></Texture>",
                  "<Textur><Name>t</Name><FileName>data\\dot.png</FileName></Textur>");
     },
     {"script/demo.zrk:3: error: unknown resource kind <Textur>; did you mean <Texture>?"}},
    {"a misspelt field",
     [](const TempDir& s) { inScript(s, "<FileName>data\\dot.png</FileName>", "<Filename>data\\dot.png</Filename>"); },
     {"script/demo.zrk:3: error: unknown field <Filename> in <Texture>; did you mean <FileName>?"}},
    {"a missing file",
     [](const TempDir& s) { inScript(s, "data\\dot.png", "data\\gone.png"); },
     {"script/demo.zrk:3: error: TEXTURE: cannot load \"data/gone.png\": the file is missing"}},
    {"a file name in the wrong letter case",
     [](const TempDir& s) { inScript(s, "data\\dot.png", "data\\Dot.PNG"); },
     {"script/demo.zrk:3: warning: \"data/Dot.PNG\" is not there in that letter case; did you mean "
      "\"data/dot.png\"?"}},
    {"a decimal comma",
     [](const TempDir& s) { inScript(s, "<End>0.2</End>", "<End>0,2</End>"); },
     {"script/demo.zrk:12: error: <End>: \"0,2\" is not a number; 0 is taken"}},
    {"an interval that ends before it starts",
     [](const TempDir& s) { inScript(s, "<Start>0</Start>", "<Start>0.3</Start>"); },
     {"script/demo.zrk:12: error: the interval ends at 0.2, not after its start at 0.3"}},
    {"a missing end tag",
     [](const TempDir& s) { inScript(s, "</Effects>\n", "\n"); },
     {"script/demo.zrk:14: error: Opening and ending tag mismatch: Effects line 6 and ZRK"}},
    {"a picture of a kind no reader knows",
     [](const TempDir& s) {
         writeShow(s, kOptions, kScript);
         s.write("data/dot.png", "this is a text, not a picture\n");
     },
     {"script/demo.zrk:3: error: TEXTURE: cannot load \"data/dot.png\": unknown image type"}},
    {"a text file as music",
     [](const TempDir& s) {
         inScript(s, "</Plane2D>\n",
                  "</Plane2D><SoundTrack><Name>m</Name><FileName>music\\notes.txt</FileName></SoundTrack>\n");
         s.write("music/notes.txt", "la la la\n");
     },
     {"script/demo.zrk:4: error: AUDIO: cannot load \"music/notes.txt\": neither a module nor a sound file "
      "(Format not recognised.)"}},
    {"a misspelt option",
     [](const TempDir& s) { inOptions(s, "<Antialiasing>FALSE</Antialiasing>", "<Antialising>FALSE</Antialising>"); },
     {"options.xml:4: error: unknown field <Antialising> in <Screen>; did you mean <Antialiasing>?"}},
    {"a colour written as on the web",
     [](const TempDir& s) { inOptions(s, ">203080<", ">#203080<"); },
     {"options.xml:5: error: <ClearColor>: \"#203080\" is no colour of 6 hexadecimal digits; 0 is taken"}},
    {"an unknown texture operation",
     [](const TempDir& s) { inScript(s, "TEXMOD_MODULATE", "TEXMOD_FOO"); },
     {"script/demo.zrk:8: error: <Operation>: \"TEXMOD_FOO\" is no texture operation; TEXMOD_NONE is taken"}},
    {"a stage past the last",
     [](const TempDir& s) { inScript(s, "<Index>0</Index>", "<Index>3</Index>"); },
     {"script/demo.zrk:8: error: <Index>: \"3\" is no stage of a material; the stage is left out"}},
    {"two soundtracks",
     [](const TempDir& s) {
         inScript(s, "</Texture>\n<Plane2D>",
                  "</Texture>" + kSoundTrack + "\n" + replaced(kSoundTrack, "<Name>m<", "<Name>m2<") + "<Plane2D>");
     },
     {"script/demo.zrk:3: warning: the show has another <SoundTrack> at line 4, which is the one heard"}},
};

// The lines that tell a problem of the show, as every program prints them.
std::vector<std::string> problemLines(const std::string& output) {
    // Keeps only lines that begin with one of the show's two files, a line number and a severity.
    // Whatever else a program prints, such as its note that it is watching, is left out, so the
    // outputs of different programs can be compared. Static, so the expression is built once.
    static const std::regex kProblem("^(options\\.xml|script/demo\\.zrk):[0-9]+: (error|warning): .*$");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, kProblem)) lines.push_back(line);
    }
    return lines;
}

// A show folder with the files the script names.
struct ShowFolder {
    // Gives a show without mistakes in a folder of its own, so nothing carries over from one
    // mistake to the next. The sample's picture and music are copied under the names that
    // `kScript` and `kSoundTrack` use.
    ShowFolder() {
        writeShow(dir, kOptions, kScript);
        dir.write("data/dot.png", readFile(fixturePath("shows/sample/data/dot.png")));
        dir.write("music/tune.xm", readFile(fixturePath("shows/sample/music/sample.xm")));
    }
    TempDir dir;
};

// Waits until `done` holds of the program's stderr, at most `seconds`.
bool waitFor(RunningProgram& program, const std::function<bool(const std::string&)>& done, int seconds = 60) {
    // A steady clock, so that setting the system time neither cuts the wait short nor prolongs it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done(program.errorsSoFar())) return true;
        // The program may have written its last words between the check above and its end, so they
        // are looked at once more before giving up.
        if (!program.running()) return done(program.errorsSoFar());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ShowProblems, EachMistakeIsToldAlikeByEveryProgram) {
    for (const Mistake& m : kMistakes) {
        // Adds the name of the mistake to each failure below, which the shared assertions could
        // not tell otherwise.
        SCOPED_TRACE(m.what);
        {
            ShowFolder show;
            m.make(show.dir);
            const ProcessResult check =
                runProgram(programPath("vestara"), {"check", "."}, show.dir.path(), kNoDisplay, 120);
            // `check` tells the problems on its standard output, while Demo and `play` tell them
            // on standard error, hence `out` here and `err` below.
            EXPECT_EQ(problemLines(check.out), m.said) << "check\n" << check.out << check.err;
            // An error makes `check` exit with 1, a mere warning with 0, as for the file name in
            // the wrong letter case.
            EXPECT_EQ(check.exitStatus, m.said[0].find(": error: ") != std::string::npos ? 1 : 0);

            const ProcessResult demo = runProgram(programPath("Demo"), {}, show.dir.path(), kNoDisplay, 120);
            EXPECT_EQ(problemLines(demo.err), m.said) << "Demo\n" << demo.err;
            // Demo's exit status is left open; it must only not have been ended by a signal.
            EXPECT_EQ(demo.signal, 0);

            // Watching from the start: told once, and the window waits or plays.
            RunningProgram play(programPath("vestara"), {"play", "--watch", "."}, show.dir.path(), kNoDisplay);
            // The result is not needed: if the lines do not come, the comparison below fails and
            // shows the output.
            waitFor(play, [&](const std::string& err) { return problemLines(err).size() >= m.said.size(); });
            // Leaves time for the same problem to be told a second time, which the comparison
            // would then catch as an extra line.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(problemLines(play.errorsSoFar()), m.said) << "play --watch\n" << play.errorsSoFar();
            EXPECT_TRUE(play.running()) << play.errorsSoFar();
        }
        {
            // Watching a show without the mistake, which a save then brings.
            ShowFolder show;
            // Declared after `show`, so it is destroyed first and the folder outlives the
            // program's handle.
            RunningProgram play(programPath("vestara"), {"play", "--watch", "."}, show.dir.path(), kNoDisplay);
            // The mistake may be saved only once the program is watching; earlier, it could be
            // read at the start and the reload would go untested.
            ASSERT_TRUE(waitFor(play, [](const std::string& err) { return has(err, "vestara: watching"); }))
                << play.errorsSoFar();
            EXPECT_EQ(problemLines(play.errorsSoFar()), std::vector<std::string>()) << play.errorsSoFar();
            m.make(show.dir);
            // A save ends in one of two ways: the changed show is loaded, or it is refused and the
            // former one plays on. Either message means that the problems of the save can be
            // compared.
            const bool reloaded = waitFor(play, [](const std::string& err) {
                return has(err, "loaded again at") || has(err, "the show as it was goes on");
            });
            EXPECT_TRUE(reloaded) << play.errorsSoFar();
            // The output is collected since the start, but it held no problem before the save, so
            // the lines found now come from the reload.
            EXPECT_EQ(problemLines(play.errorsSoFar()), m.said) << "a save in play --watch\n" << play.errorsSoFar();
        }
    }
}

}  // namespace
