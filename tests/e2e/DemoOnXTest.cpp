// Demo on a real X display, as a user starts it from a desktop: the window
// system's libraries load (the desktop bus among them), and the program
// still ends cleanly, in the sanitizer build too.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Files.h"
#include "Process.h"

namespace {

TEST(DemoOnX, PlaysAShortShowInAWindowAndExitsCleanly) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    TempDir show;
    show.write("options.xml",
               "<Options><Screen><Width>320</Width><Height>240</Height><FullScreen>FALSE</FullScreen>"
               "<ClearColor>203040</ClearColor><Title>Demo on X</Title></Screen></Options>");
    show.write("script/demo.zrk",
               "<ZRK><Resources><Plane2D><Name>p</Name><Width>100</Width><Height>100</Height></Plane2D></Resources>"
               "<Effects><Effect><Name>e</Name><Resource>p</Resource></Effect></Effects>"
               "<Layers><Layer><Order>0</Order><Intervals><Interval><Start>0</Start><End>1</End><Effect>e</Effect>"
               "</Interval></Intervals></Layer></Layers></ZRK>");
    const ProcessResult r =
        runProgram(programPath("Demo"), {}, show.path(), {{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}}, 120);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
}

}  // namespace
