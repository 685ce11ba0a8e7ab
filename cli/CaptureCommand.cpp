/*
 * Captures a show to a video file or a picture sequence and turns the outcome into an exit status.
 * runCapture() checks the command line, opens the show, plans the frames and hands plan and format
 * to ShowCapture, which feeds the sink chosen for the target. The sink is given temporary names,
 * and the final ones come from commit(), reached only when run() was neither stopped nor failed.
 * Signals are caught just while run() works: the handler stores the number in stopSignal, which a
 * callback reads there and the exit status uses afterwards.
 */
#include "CaptureCommand.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "CapturePlan.h"
#include "CaptureProgress.h"
#include "CaptureTarget.h"
#include "OfflineMusic.h"
#include "OpenShow.h"
#include "PictureSequenceWriter.h"
#include "ShowCapture.h"
#include "VideoFileEncoder.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"

namespace {

// Set by the handler of Ctrl-C and of the signals that end a job; the one
// state a signal handler may touch.
volatile std::sig_atomic_t stopSignal = 0;

// A second signal overwrites the first, so the exit status reports the latest one.
void noteStop(int signal) { stopSignal = signal; }

// Turns Ctrl-C, SIGTERM and SIGHUP into a request to stop while it lives.
class StopOnSignals {
public:
    // The flag is cleared before the handlers go in, so a signal left from an earlier run cannot
    // stop this one. sa_flags stays zero, without SA_RESTART, so a blocking system call that a
    // signal interrupts may return with EINTR.
    StopOnSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = noteStop;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &action, &saved_[i]);
    }
    // Puts back the actions found at construction but leaves stopSignal alone, because
    // runCapture() still reads it after this object is gone.
    ~StopOnSignals() {
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    // saved_[i] is the former action of kSignals[i]; both loops rely on the shared index.
    struct sigaction saved_[kCount];
};

// Returns the status it is given, so a caller can report and leave in one statement.
int problem(const std::string& text, int status = 1) {
    std::fprintf(stderr, "vestara: %s\n", text.c_str());
    return status;
}

// Three significant digits: 12.345 becomes "12.3 s".
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", s);
    return text;
}

// Call it after prepare(), since videoFile() and musicFile() are built from the temporary name
// made there. The picture writer's callback holds a reference to the target, which must therefore
// outlive the sink.
std::unique_ptr<FrameSink> makeSink(const CaptureTarget& target) {
    switch (target.kind()) {
        case CaptureTarget::Kind::Mp4:
            return std::make_unique<VideoFileEncoder>(VideoFileEncoder::Container::Mp4, target.videoFile(),
                                                      target.out());
        case CaptureTarget::Kind::Matroska:
            return std::make_unique<VideoFileEncoder>(VideoFileEncoder::Container::Matroska, target.videoFile(),
                                                      target.out());
        case CaptureTarget::Kind::Pictures:
            break;
    }
    return std::make_unique<PictureSequenceWriter>([&target](long long n) { return target.pictureFile(n); },
                                                   target.musicFile());
}

// The numbers of the command line that its parser does not check; one line
// on what is wrong.
bool checkNumbers(const CaptureOptions& options, int& piece, int& pieces, std::string& error) {
    // The first test that fails sets the message and skips the rest. The test of --from is written
    // as a negation so that NaN is refused too. A negative --to is not compared here, because it
    // stands for the show's end, known only once the show is open.
    if (options.fps < 1 || options.fps > 1000) {
        error = "--fps " + std::to_string(options.fps) + ": give the frames a second as a whole number from 1 to 1000";
    } else if (!(options.from >= 0)) {
        error = "--from " + seconds(options.from) + ": the capture cannot start before the show";
    } else if (options.to >= 0 && options.from >= options.to) {
        error = "--from " + seconds(options.from) + " is not before --to " + seconds(options.to);
    } else if (options.quality < 0 || options.quality > 51) {
        error = "--quality " + std::to_string(options.quality) +
                ": give the H.264 rate factor from 0 (lossless) to 51 (smallest)";
    }
    // Without --segment the capture is piece 1 of 1, the whole range.
    piece = pieces = 1;
    char slash = 0, rest = 0;
    // The last %c is there to catch trailing text: "2/4" converts three fields and passes, "2/4x"
    // converts four and "2" only one, so both are refused. An earlier error keeps its message.
    if (error.empty() && !options.segment.empty() &&
        (std::sscanf(options.segment.c_str(), "%d%c%d%c", &piece, &slash, &pieces, &rest) != 3 || slash != '/' ||
         pieces < 1 || piece < 1 || piece > pieces)) {
        error = "--segment " + options.segment + ": give the piece as K/N, K from 1 to N, e.g. 2/4";
    }
    return error.empty();
}

}  // namespace

int runCapture(const CaptureOptions& options) {
    // Declared before the sink and so destroyed after it: on an early return the sink is gone by
    // the time the target's destructor removes the temporary files.
    CaptureTarget target;
    std::string error;
    int piece = 1, pieces = 1;
    if (!checkNumbers(options, piece, pieces, error) || !target.parse(options.out, error)) return problem(error, 2);
    // Before the show loads, which takes a while: a place that cannot be
    // written is told at once.
    if (!target.check(0, false, options.force, error)) return problem(error);

    Show show;
    if (!openShow(show, options.show, options.overrides, Show::Output::Offscreen, true, stderr)) return 1;

    const double end = show.end();
    // A --to beyond the show's end is kept as given, not shortened.
    const double to = options.to < 0 ? end : options.to;
    // Only an open-ended capture can get here, as checkNumbers() has compared --from with an
    // explicit --to. With --from 200 and a show of 180 s the status is 2.
    if (options.from >= to) {
        return problem("--from " + seconds(options.from) + " is not before the show's end at " + seconds(to), 2);
    }
    CapturePlan plan;
    if (!CapturePlan::make(options.from, to, options.fps, piece, pieces, plan, error)) {
        return problem(error, 2);
    }
    const XOptions& showOptions = *show.player().getXOptions();
    CaptureFormat format;
    format.width = showOptions.width;
    format.height = showOptions.height;
    format.fps = options.fps;
    format.quality = options.quality;
    // make() leaves the rate at the plan's default, and passing it on keeps the sink's rate equal
    // to the one sampleAt() counts with.
    format.rate = plan.rate;
    format.audio = !options.noMusic && show.music() != nullptr;

    // The second check knows the frame count and whether there is music, so it can test each name
    // of a sequence. prepare() runs only if it passes, so a refused capture creates no temporary
    // files.
    if (!target.check(plan.count, format.audio, options.force, error) || !target.prepare(error)) {
        return problem(error);
    }
    std::unique_ptr<FrameSink> sink = makeSink(target);
    if (!sink->open(format, error)) return problem(error);

    OfflineMusic music(*show.player().getQuenda()->Audio(), show.music());
    ShowCapture capture(show.player(), music, plan, format);
    CaptureProgress progress(plan.count, stderr, isatty(STDERR_FILENO) != 0);
    ShowCapture::Result result;
    {
        // The scope ends right after run(), so the former signal actions are back before anything
        // is reported or moved.
        StopOnSignals signals;
        result = capture.run(
            *sink, [] { return stopSignal != 0; }, [&progress](int64_t done) { progress.update(done); }, error);
    }
    // The bar has no newline after it, so it must go before any message is printed.
    progress.clear();
    if (result == ShowCapture::Result::Stopped) {
        problem("stopped: " + target.out() + " was not written");
        // The shell's convention for a job ended by a signal: SIGINT (2) gives 130, SIGTERM (15)
        // gives 143.
        return 128 + stopSignal;
    }
    if (result == ShowCapture::Result::Failed) return problem(error + "; " + target.out() + " was not written");
    // The replace rule is applied once more here, since a file may have taken one of the names
    // during the capture.
    if (!target.commit(plan.count, format.audio, options.force, error)) return problem(error);

    const double took = progress.elapsed();
    char summary[512];
    // snprintf cuts the line short if a long path would overrun the buffer. The last figure is
    // show time over wall time: 60 s captured in 20 s reads 3.00x.
    std::snprintf(summary, sizeof summary, "%s: %lld frames, %s of show from %s, %dx%d at %d fps%s, %s in %s: %.2fx real time",
                  target.out().c_str(), static_cast<long long>(plan.count), seconds(plan.seconds()).c_str(),
                  seconds(static_cast<double>(plan.first) / plan.fps).c_str(), format.width, format.height,
                  format.fps, format.audio ? " with music" : "", sizeText(sink->bytes()).c_str(),
                  seconds(took).c_str(), took > 0 ? plan.seconds() / took : 0.0);
    std::fprintf(stderr, "vestara: %s\n", summary);
    return 0;
}
