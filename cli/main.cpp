// vestara: the show authors' command.
//
//   vestara play    [SHOW] [--watch] [--start S] [--size WxH] [--fullscreen|--window] [--no-music]
//                   [--sync [HOST:PORT]]
//   vestara check   SHOW [--grid] [--script FILE]
//   vestara capture SHOW OUT [--size WxH] [--fps N] [--from S] [--to S] [--quality Q] [--no-music] [--force]
//                   [--segment K/N]
//   vestara frames  SHOW PREFIX SECONDS...
//   vestara import-sync FILE SHOW
//   vestara edit    [SHOW] [--size WxH] [--no-music]
//   vestara export-web SHOW OUT [--player DIR] [--force]
//
// Exit status: 0 success, 1 a problem in the show or the output, 2 a usage error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "CaptureCommand.h"
#include "CheckCommand.h"
#include "EditCommand.h"
#include "ExportWebCommand.h"
#include "FramesCommand.h"
#include "ImportSyncCommand.h"
#include "PlayCommand.h"
#include "sync/XSyncClient.h"

namespace {

// "usage: vestara play [OPTIONS] [SHOW]" first, as Unix commands begin
// their help, then what the command does.
class UsageFirst : public CLI::Formatter {
public:
    // The first word of each pair is the key CLI11 looks the label up by, so it must be spelled as
    // the library has it; the second is what gets printed.
    UsageFirst() {
        label("Usage", "usage");
        label("SUBCOMMAND", "COMMAND");
    }
    // Puts the library's own building blocks in another order. Sub mode is for a command shown
    // inside its parent's help, where a usage line of its own would be out of place.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) +
               make_subcommands(app, mode) + "\n" + make_footer(app);
    }
};

// "1280x720" into its two numbers.
bool parseSize(const std::string& text, int& width, int& height) {
    // The last %c matches only when something follows the height, so exactly 3 conversions mean a
    // complete size: "1280x720" gives 3, "1280x720p" gives 4 and "1280x" gives 2. Both sides must
    // lie between 1 and 16384. The numbers may have been written even when the answer is false, so
    // callers must not go on with them.
    char x = 0;
    char rest = 0;
    return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) == 3 && (x == 'x' || x == 'X') &&
           width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace

// Declares every command with the variables its options fill, parses once, then runs the one
// command that was named. CLI11 keeps references to those variables, so they must stay alive until
// the parse is over.
int main(int argc, char** argv) {
    CLI::App app{"Plays, checks and captures demo shows.", "vestara"};
    // Set before the commands are added, because a subcommand takes over its parent's formatter
    // when it is created.
    app.formatter(std::make_shared<UsageFirst>());
    app.set_version_flag("--version", std::string("vestara ") + VESTARA_VERSION);
    // Exactly one command, which the choice at the end relies on.
    app.require_subcommand(1);

    PlayOptions play;
    // Sizes are taken as text and read after the parse, so that a wrong one gets a message with an
    // example. Empty means that no size was given.
    std::string size;
    bool fullScreen = false, window = false;
    CLI::App* playCommand = app.add_subcommand("play", "Play a show in a window, with playback keys");
    playCommand->add_option("SHOW", play.show, "Show folder or packed show (zip); default: the working directory");
    playCommand->add_flag("--watch", play.watch, "Load the show again whenever it is saved, at the same show time");
    // A negative start is refused during the parse, and so ends with status 2 like any other usage
    // error.
    playCommand->add_option("--start", play.start, "Start at this show time, in seconds")->check(CLI::NonNegativeNumber);
    playCommand->add_option("--size", size, "Frame size, e.g. 1280x720 (over options.xml)");
    // The option is kept so that --window can exclude it: giving both is a usage error.
    CLI::Option* full = playCommand->add_flag("--fullscreen", fullScreen, "Full screen (over options.xml)");
    playCommand->add_flag("--window", window, "In a window (over options.xml)")->excludes(full);
    playCommand->add_flag("--no-music", play.noMusic, "Play without the soundtrack");
    std::string syncAddress;
    // The address may be left out, so the text can be empty although --sync was given; the
    // option's count tells the two cases apart. A plain word right after --sync is taken as the
    // address, not as SHOW.
    CLI::Option* sync = playCommand
                            ->add_option("--sync", syncAddress,
                                         "Take the track curves' keys from the sync editor at HOST:PORT "
                                         "(default 127.0.0.1:1338) while the show plays")
                            ->expected(0, 1);
    playCommand->footer(
        "Keys: Escape quits; Space pauses and goes on; Left and Right move the show 100 ms a frame; "
        "Page Up and Page Down move it 10 s; Home goes to the start; F11 toggles full screen.");

    std::string checkShow;
    bool checkGrid = false;
    CLI::App* checkCommand = app.add_subcommand("check", "Check a show and print its problems with their lines");
    checkCommand->add_option("SHOW", checkShow, "Show folder or packed show (zip)")->required();
    checkCommand->add_flag("--grid", checkGrid, "Print the music's time grid too: a line a row, with beats and bars");
    std::string checkScript;
    // The text goes to runCheck as it was typed, "-" included; nothing is opened here.
    checkCommand->add_option("--script", checkScript,
                             "Check this text of the show's script in place of its own (- for standard input): an "
                             "editor's unsaved text, its problems told at the script's lines");

    std::string importFile, importShow;
    CLI::App* importCommand = app.add_subcommand(
        "import-sync", "Write the tracks of a sync editor's file (.rocket or .track) into a show's script");
    importCommand->add_option("FILE", importFile, "The editor's XML project (.rocket) or a .track file")->required();
    importCommand->add_option("SHOW", importShow, "Show folder")->required();

    // The size here is the studio window's own, so it goes into the options directly and not into
    // overrides of the show.
    StudioOptions edit;
    std::string editSize;
    CLI::App* editCommand = app.add_subcommand(
        "edit", "Edit a show in the studio: a timeline under the picture, curves, fields, undo, save");
    editCommand->add_option("SHOW", edit.show, "Show folder (default: the working directory)");
    editCommand->add_option("--size", editSize, "The studio window's size, WIDTHxHEIGHT (default 1280x720)");
    editCommand->add_flag("--no-music", edit.noMusic, "Play without the music");

    CaptureOptions capture;
    std::string captureSize;
    CLI::App* captureCommand = app.add_subcommand(
        "capture", "Capture a show to a video file or PNG pictures with its music, every frame at its exact time");
    captureCommand->add_option("SHOW", capture.show, "Show folder or packed show (zip)")->required();
    captureCommand->add_option("OUT", capture.out,
                               "out.mp4 (H.264 and AAC), out.mkv (H.264 and FLAC), or PNG pictures and a WAV of the "
                               "music: frames/%05d.png")
        ->required();
    captureCommand->add_option("--size", captureSize, "Frame size, e.g. 1280x720 (over options.xml)");
    // The defaults named in these help texts are only words. The values that hold are the ones
    // CaptureOptions starts with, so a change to one needs the other.
    captureCommand->add_option("--fps", capture.fps, "Frames a second (default 60)");
    captureCommand->add_option("--from", capture.from, "Show time of the first frame, in seconds (default 0)");
    captureCommand->add_option("--to", capture.to, "Show time where the capture ends (default: the show's end)");
    captureCommand->add_option("--quality", capture.quality,
                               "H.264 rate factor, 0 (lossless) to 51 (smallest); default 18");
    captureCommand->add_flag("--no-music", capture.noMusic, "Without the soundtrack");
    captureCommand->add_flag("--force", capture.force, "Replace OUT when it exists");
    captureCommand->add_option("--segment", capture.segment,
                               "Only piece K of N equal pieces of the frames, e.g. 2/4, to share a long capture out");

    ExportWebOptions web;
    CLI::App* webCommand = app.add_subcommand(
        "export-web", "Write a show as a web page: a folder any static web server serves, played in the browser");
    webCommand->add_option("SHOW", web.show, "Show folder or packed show (zip)")->required();
    webCommand->add_option("OUT", web.out,
                           "The folder to write: index.html, vestara-player.js and .wasm, show.zip (made if missing)")
        ->required();
    webCommand->add_option("--player", web.player,
                           "The browser's player's folder (default: share/vestara/web beside vestara, or "
                           "VESTARA_WEB_PLAYER)");
    webCommand->add_flag("--force", web.force, "Replace the files of an earlier export in OUT");

    std::string framesShow, framesPrefix;
    // Kept as text, so runFrames gets each time just as it was typed. Being a list, SECONDS takes
    // several words, and being required, at least one.
    std::vector<std::string> framesTimes;
    CLI::App* framesCommand =
        app.add_subcommand("frames", "Write PNG pictures of a show at the given times: PREFIX-SECONDS.png");
    framesCommand->add_option("SHOW", framesShow, "Show folder or packed show (zip)")->required();
    framesCommand->add_option("PREFIX", framesPrefix, "Start of the pictures' names, e.g. shots/sample")->required();
    framesCommand->add_option("SECONDS", framesTimes, "Show times, in seconds")->required();

    // The parse throws for --help and --version as well, not only for mistakes.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Prints the message; the library's own exit code is dropped for the one this command
        // promises.
        app.exit(e);
        return 2;
    }

    // A command converts to true when it was named on the command line.
    if (*playCommand) {
        if (!size.empty() && !parseSize(size, play.overrides.width, play.overrides.height)) {
            std::fprintf(stderr, "vestara: --size %s: give the frame size as WIDTHxHEIGHT, e.g. 1280x720\n",
                         size.c_str());
            return 2;
        }
        // With neither flag the override keeps its starting value. Both cannot have been given, so
        // the order of these two lines does not matter.
        if (fullScreen) play.overrides.fullScreen = 1;
        if (window) play.overrides.fullScreen = 0;
        if (sync->count() > 0) {
            std::string error;
            // Takes the text apart into host and port before any window opens, so a bad address is
            // a usage error. An empty text is passed on too.
            if (!XSyncClient::parseAddress(syncAddress, play.syncHost, play.syncPort, error)) {
                std::fprintf(stderr, "vestara: --sync %s\n", error.c_str());
                return 2;
            }
        }
        return runPlay(play);
    }
    if (*captureCommand) {
        // The same reading as for play, but from its own variable, since each command has a --size
        // of its own.
        if (!captureSize.empty() &&
            !parseSize(captureSize, capture.overrides.width, capture.overrides.height)) {
            std::fprintf(stderr, "vestara: --size %s: give the frame size as WIDTHxHEIGHT, e.g. 1280x720\n",
                         captureSize.c_str());
            return 2;
        }
        return runCapture(capture);
    }
    if (*editCommand) {
        // The message speaks of the window, as this size is not the show's frame size.
        if (!editSize.empty() && !parseSize(editSize, edit.width, edit.height)) {
            std::fprintf(stderr, "vestara: --size %s: give the window size as WIDTHxHEIGHT, e.g. 1280x720\n",
                         editSize.c_str());
            return 2;
        }
        return runEdit(edit);
    }
    // These commands have nothing left to check here; their results become the exit status
    // directly.
    if (*framesCommand) return runFrames(framesShow, framesPrefix, framesTimes);
    if (*webCommand) return runExportWeb(web);
    if (*importCommand) return runImportSync(importFile, importShow);
    // Only check is left, as exactly one command was required. A new command needs a branch above
    // this line, or naming it would run check with an empty show.
    return runCheck(checkShow, checkGrid, checkScript);
}
