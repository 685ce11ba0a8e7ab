/*
 * Runs the editing window. open() loads the show and puts its script and options into two editing
 * models; run() then repeats frame() until it returns false. A frame takes in input, the file on
 * disk and the check's results, draws the show, then the panels, and puts both into the window.
 * The parts share state_: a change sets redraw or seeked, and drawShow() acts on them and clears
 * them. Script edits reach the show through live_, which calls back afterLoad() or afterEdit(),
 * while options go through applyOptions(). open() must succeed before frame(), since it makes the
 * clock and the ImGui context.
 */
#include "Studio.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "core/Vestara.h"
#include "core/XOptions.h"
#include "core/XShowClock.h"
#include "music/XMusicValues.h"
#include "quenda/CXAudio.h"
#include "quenda/CXKbd.h"
#include "quenda/CXVgs.h"
#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"
#include "quenda/MusicWaveform.h"
#include "quenda/Quenda.h"
#include "quenda/Ticks.h"
#include "resources/XSoundTrackResource.h"
#include "script/VestaraTree.h"
#include "values/XKeyCurve.h"

namespace {

constexpr uint32_t kWatchMs = 500;  // how often the script on disk is looked at

// The time of the file's last change in nanoseconds, or 0 when it cannot be looked at: 12 s and 5
// ns give 12000000005. The callers take 0 to mean that there is no file.
long long stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

// Leaves `text` as it was on failure and puts the path and the reason in `error`.
bool readScript(const std::string& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (CXXfs::LoadDiskFile(path.c_str(), bytes, quenda::kDocumentLimit, why) != quenda::ReadResult::Read) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

Studio::Studio(StudioOptions options) : options_(std::move(options)) {}

Studio::~Studio() {
    // The clock stops before the members it works with are destroyed.
    if (clock_) clock_->stop();
    // GL is touched only if open() got as far as making the ImGui context, because before that
    // there may be no window to draw with.
    if (imgui_) {
        releaseTarget();
        if (frameFramebuffer_) glDeleteFramebuffers(1, &frameFramebuffer_);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
}

bool Studio::open(std::string& error) {
    // Opened at the studio's size, so that the interface can be drawn
    // straight into it.
    show_.player().getQuenda()->Vgs()->SetWindowSize(options_.width, options_.height);
    if (!show_.open(options_.show, ShowOverrides(), Show::Output::Window, error)) return false;
    // The script is saved as a file of its own below the show's path, so a packed show is turned
    // away here, before any path is built from it.
    if (show_.source().packed()) {
        error = show_.source().displayName() +
                " is a packed show: unpack it into a folder and edit that (vestara edit FOLDER)";
        return false;
    }
    scriptPath_ = show_.source().path() + "/" + ShowSource::kScript;
    std::string text;
    if (!readScript(scriptPath_, text, error)) return false;
    if (!model_.open(text, error)) {
        error = scriptPath_ + ": " + error;
        return false;
    }
    // Noted right after the read, so that watchScript() takes only later changes for new ones.
    scriptStamp_ = stampOf(scriptPath_);
    if (!openOptions(error)) return false;
    check_.use(options_.checker, show_.source().displayName());
    // Both models share one history, so undo goes back through edits of the script and of the
    // options in the order they were made.
    history_.watch(model_);
    history_.watch(showOptions_);
    show_.load();
    // live_ has no callbacks yet, so this first load does not reach for the clock, which is made
    // further down.
    if (show_.loaded()) live_.apply();  // notes what loaded, item by item, for the edits to come
    measure();

    CXVgs* vgs = show_.player().getQuenda()->Vgs();
    vgs->SetWindowSize(options_.width, options_.height);
    // The show draws into a texture from here on, which panels() and presentOver() then place in
    // the window.
    vgs->PresentToTexture(true);
    vgs->SetWindowTitle(("vestara edit: " + show_.source().displayName()).c_str());
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the layout is the studio's, not a file beside the show
    ImGui::StyleColorsDark();
    StudioInput::mapKeys();
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the interface cannot draw with this OpenGL";
        return false;
    }
    vgs->SetInputListener([this](const quenda::InputEvent& event) { input_.handle(event); });
    // measure() has run by now, so state_.end holds the show's length. The clock starts paused, in
    // step with state_.playing being false.
    clock_ = std::make_unique<XShowClock>(options_.noMusic ? nullptr : show_.music(), state_.end);
    clock_->start();
    clock_->pause();
    // Set only once the clock exists, because all three callbacks use it. It lets go of the music
    // before a whole load and takes hold again in afterLoad().
    live_.onLoad([this] { clock_->detach(); }, [this](bool loaded) { afterLoad(loaded); }, [this] { afterEdit(); });
    // Without this the first frame would count all the time since the tick counter began as its
    // own.
    lastTick_ = GetTickCount();
    return true;
}

bool Studio::openOptions(std::string& error) {
    optionsPath_ = show_.source().path() + "/" + ShowSource::kOptions;
    std::string text;
    // A stamp of 0 stands for a missing file here, which is no error; a file that is there but
    // cannot be read is one.
    if (stampOf(optionsPath_) != 0) {
        if (!readScript(optionsPath_, text, error)) return false;
    } else {
        // A show without options plays with the defaults: they are what a
        // change starts from, written out in full once saved.
        std::ostringstream defaults;
        show_.player().getXOptions()->saveXML(defaults);
        text = defaults.str();
    }
    if (!showOptions_.open(text, error)) {
        error = optionsPath_ + ": " + error;
        return false;
    }
    return true;
}

// Gives the edited options to the show. When they do not read, the message says why, and the model
// keeps the edit so that it can be put right or undone.
void Studio::applyOptions() {
    if (!show_.useOptions(showOptions_.text())) state_.message = "the options as edited do not read: " + show_.headline();
    state_.redraw = true;
}

void Studio::setPlaying(bool on) {
    // Asking for the state that already holds does nothing, so the clock is not made to jump
    // twice.
    if (on == state_.playing) return;
    state_.playing = on;
    if (on) {
        // Play pressed at the end starts over: with an end of 60 s, a playhead at 60 goes back to
        // 0, while one at 59 goes on from there.
        if (state_.playhead >= state_.end) state_.playhead = 0;
        clock_->jumpTo(state_.playhead);
        clock_->resume();
        // Makes the next drawShow() catch the show up to the playhead before its first running
        // frame.
        state_.seeked = true;
    } else {
        clock_->pause();
    }
}

// Runs after a load of the whole text, whether or not it succeeded. The clock was detached before
// the load, so it must be attached again on both ways out.
void Studio::afterLoad(bool loaded) {
    if (!loaded) state_.message = "the script as edited does not load: " + show_.headline();
    // Comes before attach(), which is given the state_.end worked out here.
    measure();
    // The load made the music anew.
    clock_->attach(options_.noMusic ? nullptr : show_.music(), state_.end);
    state_.seeked = state_.redraw = true;
}

// Follows an edit made in place: the music was not loaded again, so the clock keeps it and is only
// told the new end.
void Studio::afterEdit() {
    measure();
    clock_->endAt(state_.end);
    state_.redraw = true;
}

// Brings the show's end, the waveform and the timeline's length up to date. With `wait` false a
// waveform not yet decoded is left pending, and frame() calls again until it is there.
void Studio::measure(bool wait) {
    state_.end = show_.end();
    // Every load makes the music's channel anew: its waveform is decoded
    // again only when the music is another file. It is decoded apart from
    // what plays, on a thread of its own: the studio opens without waiting
    // for it, and each frame looks for it until it is there.
    const XSoundTrackResource* track = show_.loaded() ? show_.music() : nullptr;
    // 0 when there is no track or it has no player; the waveform is then dropped as well.
    const XCHANNEL channel = track && track->getPlayer() ? track->getPlayer()->getChannel() : 0;
    waveformPending_ = false;
    if (!channel) {
        waveform_.reset();
        waveformOf_.clear();
    } else if (!waveform_ || waveformOf_ != track->getFileName()) {
        const MusicWaveform* found = show_.player().getQuenda()->Audio()->ChannelGetWaveform(channel, wait);
        if (found) {
            // A copy is kept, so what the timeline draws does not depend on a channel that the
            // next load replaces.
            waveform_ = std::make_unique<MusicWaveform>(*found);
            waveformOf_ = track->getFileName();
        } else {
            waveformPending_ = true;
            // The old picture goes at once when the music is another file, rather than standing
            // under the wrong music until the new one is decoded.
            if (waveformOf_ != track->getFileName()) waveform_.reset();
        }
    }
    // The timeline reaches to the longer of the two: a show of 60 s with music of 75.5 s gets a
    // length of 75.5, though playing still stops at 60.
    state_.length = std::max(state_.end, waveform_ ? static_cast<float>(waveform_->seconds()) : 0.0f);
}

void Studio::waitForWaveform() {
    if (waveformPending_) measure(true);
}

// Saves the script first, then the options if they changed. When the options fail, the result is
// false although the script is already on disk.
bool Studio::save() {
    std::string error;
    if (!model_.save(scriptPath_, error)) {
        state_.message = error;
        return false;
    }
    // Takes the stamp of the studio's own write, so that watchScript() does not mistake it for a
    // change by another program.
    scriptStamp_ = stampOf(scriptPath_);
    state_.message = "saved " + show_.source().displayPath(ShowSource::kScript);
    // Options untouched are left as they are (a show without them keeps
    // having none).
    if (showOptions_.modified()) {
        if (!showOptions_.save(optionsPath_, error)) {
            state_.message = error;
            return false;
        }
        state_.message += " and " + show_.source().displayPath(ShowSource::kOptions);
    }
    return true;
}

// The history returns the model it stepped back, or null when there was nothing to undo, and that
// model decides which way the change reaches the show.
bool Studio::undo() {
    XEditModel* undone = history_.undo();
    if (!undone) return false;
    undone == &showOptions_ ? applyOptions() : applyEdit();
    return true;
}

bool Studio::redo() {
    XEditModel* redone = history_.redo();
    if (!redone) return false;
    redone == &showOptions_ ? applyOptions() : applyEdit();
    return true;
}

void Studio::shortcuts() {
    ImGuiIO& io = ImGui::GetIO();
    // While a text field has the keyboard, a space or Ctrl+Z belongs to it and must not start the
    // show or undo an edit.
    if (io.WantTextInput) return;
    // The false turns key repeat off, so a key held down acts once.
    if (ImGui::IsKeyPressed(quenda::kKeySpace, false)) setPlaying(!state_.playing);
    if (io.KeyCtrl && ImGui::IsKeyPressed(quenda::kKeyZ, false)) io.KeyShift ? redo() : undo();
    if (io.KeyCtrl && ImGui::IsKeyPressed(quenda::kKeyY, false)) redo();
    if (io.KeyCtrl && ImGui::IsKeyPressed(quenda::kKeyS, false)) save();
}

void Studio::panels() {
    const ImGuiIO& io = ImGui::GetIO();
    const float W = io.DisplaySize.x, H = io.DisplaySize.y;
    const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    // The picture and the timeline under it on the left; the inspector, the
    // curve and the problems on the right.
    const float leftW = std::floor(W * 0.68f), rightW = W - leftW;
    const float statusH = 26.0f, viewH = std::floor(H * 0.42f);

    // The picture at the show's aspect, as large as fits.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(leftW, viewH));
    ImGui::Begin("Viewport", nullptr, fixed | ImGuiWindowFlags_NoScrollbar);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float aspect = static_cast<float>(show_.player().getXOptions()->width) /
                         static_cast<float>(std::max(show_.player().getXOptions()->height, 1));
    // Fitted to the width first, then to the height if that is too tall: at 4:3 in 800 by 300, a
    // height of 600 does not fit, so the picture becomes 400 by 300, with 200 free on either side.
    float w = avail.x, h = avail.x / aspect;
    if (h > avail.y) h = avail.y, w = avail.y * aspect;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x + (avail.x - w) / 2, at.y + (avail.y - h) / 2));
    // Kept for presentOver(), which puts the running picture in this same place on frames that do
    // not draw the interface again.
    viewX_ = at.x + (avail.x - w) / 2, viewY_ = at.y + (avail.y - h) / 2, viewW_ = w, viewH_ = h;
    const uint32_t texture = show_.player().getQuenda()->Vgs()->FrameTexture();
    // GL's rows start at the bottom.
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), ImVec2(w, h), ImVec2(0, 1),
                 ImVec2(1, 0));
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(0, viewH));
    ImGui::SetNextWindowSize(ImVec2(leftW, H - viewH - statusH));
    ImGui::Begin("Timeline", nullptr, fixed | ImGuiWindowFlags_NoScrollWithMouse);
    // Each of these spot tables is emptied just before its items are drawn, so it holds the places
    // of this frame alone.
    commands_.clear();
    if (ImGui::Button(state_.playing ? "Pause" : "Play")) setPlaying(!state_.playing);
    ImGui::SameLine();
    ImGui::Text("%.2f s / %.2f s", state_.playhead, state_.end);
    ImGui::SameLine();
    ImGui::Checkbox("loop", &state_.loop);
    if (state_.loop) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(160);
        ImGui::DragFloatRange2("range", &state_.loopStart, &state_.loopEnd, 0.05f, 0.0f, state_.end);
    }
    // What the keys do, for a hand on the mouse.
    ImGui::SameLine();
    // Moves the buttons to the right edge, but never back over the controls already on the line
    // when the window is narrow.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 170.0f));
    commandButton("Undo", canUndo(), [this] { undo(); });
    ImGui::SameLine();
    commandButton("Redo", canRedo(), [this] { redo(); });
    ImGui::SameLine();
    commandButton("Save", true, [this] { save(); });
    // Fetched anew each frame and null without a loaded show, because a load can replace what it
    // points into.
    const MusicGrid* grid = show_.loaded() ? &show_.player().getVestaraTree()->getMusic().grid() : nullptr;
    timeline_.draw(state_, model_, live_, grid, waveform_.get());
    ImGui::End();

    const float sideH = H - statusH;
    ImGui::SetNextWindowPos(ImVec2(leftW, 0));
    ImGui::SetNextWindowSize(ImVec2(rightW, std::floor(sideH * 0.4f)));
    ImGui::Begin("Inspector", nullptr, fixed);
    tabs_.clear();
    if (ImGui::BeginTabBar("side")) {
        const bool interval = ImGui::BeginTabItem("Interval and effect");
        // Noted before the tab's contents are drawn, since mark() takes the place of the last item
        // drawn, and that must still be the tab.
        tabs_.mark("Interval and effect");
        if (interval) {
            inspector_.draw(state_, model_, live_);
            ImGui::EndTabItem();
        }
        const bool resources = ImGui::BeginTabItem("Resources");
        tabs_.mark("Resources");
        if (resources) {
            resources_.draw(state_, model_, live_);
            ImGui::EndTabItem();
        }
        const bool constants = ImGui::BeginTabItem("Constants");
        tabs_.mark("Constants");
        if (constants) {
            constants_.draw(state_, model_, live_);
            ImGui::EndTabItem();
        }
        const bool options = ImGui::BeginTabItem("Show");
        tabs_.mark("Show");
        if (options) {
            optionsPanel_.draw(state_, showOptions_, tabs_, [this] { applyOptions(); });
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(leftW, std::floor(sideH * 0.4f)));
    ImGui::SetNextWindowSize(ImVec2(rightW, std::floor(sideH * 0.35f)));
    ImGui::Begin("Curve", nullptr, fixed);
    curves_.draw(state_, model_, live_);
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(leftW, std::floor(sideH * 0.4f) + std::floor(sideH * 0.35f)));
    // Takes what the two windows above leave, so rounding opens no gap: of 694 the inspector has
    // 277 and the curve 242, and 175 remain here.
    ImGui::SetNextWindowSize(ImVec2(rightW, sideH - std::floor(sideH * 0.4f) - std::floor(sideH * 0.35f)));
    ImGui::Begin("Problems", nullptr, fixed | ImGuiWindowFlags_HorizontalScrollbar);
    const XProblemList& shown = problems();
    if (check_.running() || (check_.available() && !problemsCurrent())) {
        ImGui::TextDisabled("checking...");
    } else if (shown.empty()) {
        ImGui::TextDisabled("vestara check finds nothing wrong");
    }
    int index = 0;
    for (const XProblem& problem : shown.all()) {
        // Two problems may read the same, so each line gets its own number as its ID.
        ImGui::PushID(index++);
        // Selectable stands first in the condition so that the line is drawn in any case; a
        // problem without a line number simply leads nowhere when clicked.
        if (ImGui::Selectable(problem.describe().c_str()) && problem.line > 0) select(problem.line);
        ImGui::PopID();
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(0, H - statusH));
    ImGui::SetNextWindowSize(ImVec2(W, statusH));
    ImGui::Begin("Status", nullptr, fixed | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
    ImGui::Text("%s%s", modified() ? "unsaved changes  " : "", state_.message.c_str());
    ImGui::End();
}

// Turns a line of the script, counted from 1, into a selection. A line past the end of the text
// changes nothing.
void Studio::select(int line) {
    // The innermost element that starts on or before the line's end, and
    // what it belongs to: an interval, an effect or a curve.
    const std::string& text = model_.text();
    size_t at = 0;
    for (int l = 1; l < line; ++l) {
        const size_t next = text.find('\n', at);
        if (next == std::string::npos) return;
        at = next + 1;
    }
    // On the last line find() gives npos, and the minimum makes that the end of the text.
    const size_t lineEnd = std::min(text.find('\n', at), text.size());
    const XScriptText& script = model_.script();
    int element = -1;
    for (size_t i = 0; i < script.spans().size() && script.spans()[i].start < lineEnd; ++i) {
        if (script.spans()[i].end > at) element = static_cast<int>(i);
    }
    const std::vector<int> layers = script.layers();
    // Climbs from the innermost element until something selectable is met, so a problem in a
    // modifier's field leads to the effect around it.
    for (int e = element; e >= 0; e = script.span(e).parent) {
        const XmlSpan& span = script.span(e);
        const int named = script.child(e, "Name");
        if (span.name == "Interval") {
            for (size_t l = 0; l < layers.size(); ++l) {
                const std::vector<int> intervals = script.intervals(layers[l]);
                const auto found = std::find(intervals.begin(), intervals.end(), e);
                // The interval is selected by its layer and its place in that layer, the numbers
                // InspectorPanel::draw() looks it up by.
                if (found == intervals.end()) continue;
                state_.layer = static_cast<int>(l);
                state_.interval = static_cast<int>(found - intervals.begin());
                return;
            }
        } else if (span.name == "Effect" && named >= 0) {
            // Without clearing the interval, the inspector would put that interval's effect back
            // into state_.effect on the next draw.
            state_.layer = state_.interval = -1;
            state_.effect = script.value(named);
            return;
        } else if (XKeyCurve::isKind(span.name) && named >= 0) {
            state_.curve = script.value(named);
            return;
        }
    }
}

// A disabled button reports no press, so its command does not run. The command comes last, when
// the button is marked and the disabled block is closed.
void Studio::commandButton(const char* label, bool enabled, const std::function<void()>& command) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label);
    ImGui::EndDisabled();
    commands_.mark(label);
    if (pressed) command();
}

bool Studio::answer(const char* label) {
    const bool pressed = ImGui::Button(label);
    answers_.mark(label);
    return pressed;
}

void Studio::askings() {
    answers_.clear();
    // closing_ stays set until a button answers, so the popup is asked for again on each frame
    // until then.
    if (closing_) ImGui::OpenPopup("Unsaved changes");
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("The show has changes that are not saved.");
        if (answer("Save and close")) {
            // A failed save leaves done_ unset: the question closes, the window stays, and the
            // status line shows what went wrong.
            if (save()) done_ = true;
            closing_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (answer("Close without saving")) done_ = true;
        ImGui::SameLine();
        if (answer("Cancel")) {
            closing_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (changedOutside_) ImGui::OpenPopup("Changed on disk");
    if (ImGui::BeginPopupModal("Changed on disk", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("The script was changed by another program, and the studio has unsaved changes.");
        if (answer("Load the file")) {
            std::string text, error;
            // The file is read again now, so it is loaded as it stands when the button is pressed.
            // If it cannot be read or opened, the error is shown instead.
            if (readScript(scriptPath_, text, error) && model_.open(text, error)) {
                applyEdit();
            } else {
                state_.message = error;
            }
            changedOutside_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        // The stamp was already noted by watchScript(), so the question does not come back until
        // the file changes once more.
        if (answer("Keep the studio's")) {
            changedOutside_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// Looks at the script on disk at most twice a second. Unsaved edits are not overwritten: the
// question in askings() decides. With none, the file is loaded straight away.
void Studio::watchScript() {
    const uint32_t now = GetTickCount();
    if (now - lastWatch_ < kWatchMs) return;
    lastWatch_ = now;
    const long long stamp = stampOf(scriptPath_);
    if (stamp == 0 || stamp == scriptStamp_) return;
    // Noted before the file is read, so a text that cannot be read or opened is tried once for
    // each change and not at every look.
    scriptStamp_ = stamp;
    std::string text, error;
    // A file that was only touched, or that holds the studio's own text, asks for nothing.
    if (!readScript(scriptPath_, text, error) || text == model_.text()) return;
    if (model_.modified()) {
        changedOutside_ = true;
        return;
    }
    if (!model_.open(text, error)) {
        state_.message = scriptPath_ + ": " + error;
        return;
    }
    applyEdit();
    state_.message = "loaded again: the script changed on disk";
}

// Moves the playhead on and draws the show's picture if anything calls for it. While playing, the
// clock leads and the playhead follows; while paused, a seek moves the clock to the playhead.
void Studio::drawShow() {
    Vestara& player = show_.player();
    if (state_.playing) {
        float t = clock_->now();
        // With a loop from 4 to 8, a time of 8.02 jumps to 4, and so does one of 2 from before the
        // loop. An empty or reversed range is ignored.
        if (state_.loop && state_.loopEnd > state_.loopStart && (t > state_.loopEnd || t < state_.loopStart)) {
            t = state_.loopStart;
            clock_->jumpTo(t);
            state_.seeked = true;
        } else if (t >= state_.end) {
            t = state_.end;
            // Pauses the clock with the playhead left at the end, which is where setPlaying()
            // starts over from 0.
            setPlaying(false);
        }
        state_.playhead = t;
    } else if (state_.seeked) {
        clock_->jumpTo(state_.playhead);
    }
    if (!show_.loaded()) return;
    if (state_.seeked) {
        // A frame drawn alone shows what a run from the start shows there.
        player.catchUp(Vestara::framesBefore(state_.playhead, Vestara::kCatchUpFps), Vestara::kCatchUpFps);
    }
    // A paused show with nothing changed is not drawn again; its last picture stays in the
    // texture.
    if (state_.playing || state_.seeked || state_.redraw) player.drawFrame(state_.playhead);
    state_.seeked = state_.redraw = false;
}

// One turn of the window, false once it is to close. A request to close with unsaved changes keeps
// the window open and raises the question in askings() instead.
bool Studio::frame() {
    CQuenda* quenda = show_.player().getQuenda();
    if (!quenda->StillAlive() && !done_) {
        if (modified()) {
            quenda->Vgs()->KeepOpen();
            closing_ = true;
        } else {
            done_ = true;
        }
    }
    if (done_) return false;
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    quenda->Vgs()->GetWindowSize(w, h);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    const uint32_t now = GetTickCount();
    // ImGui does not accept a time step of zero, so two frames within the same millisecond count
    // as one millisecond apart.
    io.DeltaTime = std::max(0.001f, static_cast<float>(now - lastTick_) / 1000.0f);
    lastTick_ = now;
    input_.beginFrame();
    watchScript();
    if (waveformPending_) measure();
    check_.poll(model_.text(), model_.script().revision(), now);
    // Handed out anew each frame, as the check may just have brought other problems.
    state_.problems = &problems();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    shortcuts();
    // Comes after the shortcuts, so Space acts in this same frame, and before the panels, which
    // show the texture drawn here. What a panel changes is drawn by the next frame.
    drawShow();
    // While the show plays and nothing else changes, the interface is drawn
    // again only now and then, and the picture and the playhead are put over
    // it every frame: drawing the whole interface costs more than the show.
    const bool overlay = state_.playing && !shot_ && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    // Tells the timeline that presentOver() puts the playhead in. A popup rules this out because
    // the picture would be copied over it, and a screenshot because it is read back in present().
    state_.playheadApart = overlay;
    panels();
    askings();
    // One number that changes with either model: revisions 5 and 2 give 157, one edit of the
    // script makes it 188, one of the options 158.
    const uint64_t revision = model_.script().revision() * 31 + showOptions_.script().revision();
    // Where frames are slow (drawn by the processor), no more often than
    // every few frames either.
    ++framesSinceInterface_;
    const bool redrawInterface =
        !overlay || !interfaceKept_ || input_.quietFrames() <= 1 || revision != interfaceRevision_ || w != uiWidth_ ||
        h != uiHeight_ ||
        (now - interfaceDrawnAt_ >= kInterfaceEveryMs && framesSinceInterface_ >= kInterfaceEveryFrames);
    if (redrawInterface) {
        ImGui::Render();
    } else {
        // Closes the ImGui frame without making draw data, which NewFrame() requires before it can
        // be called again. The kept interface is shown instead.
        ImGui::EndFrame();
    }
    if (overlay) {
        presentOver(w, h, redrawInterface);
        interfaceRevision_ = revision;
        if (redrawInterface) interfaceDrawnAt_ = now, framesSinceInterface_ = 0;
    } else {
        // The kept interface grows stale while frames are drawn whole, so the next overlay frame
        // has to draw it anew.
        interfaceKept_ = false;
        present(w, h);
    }
    quenda->Vgs()->SwapWindow();
    // askings() may have set done_ during this frame.
    return !done_;
}

// Draws the whole interface for this frame and, if a screenshot was asked for, reads it back
// before it is copied to the window.
void Studio::present(int w, int h) {
    // The interface is drawn straight into the window where the window
    // shows what is drawn into it; elsewhere into a target of its own at the
    // window's size, then copied in.
    const bool direct = show_.player().getQuenda()->Vgs()->WindowTakesDirectDrawing();
    if (direct) {
        releaseTarget();
    } else {
        ensureTarget(w, h);
    }
    drawInterface(direct ? 0 : uiFramebuffer_, w, h);
    if (shot_) {
        // The cast comes first so that the product is worked out in size_t. The rows follow one
        // another with no padding, w * 4 bytes each.
        shot_->resize(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shot_->data());
        // GL's rows start at the bottom.
        const size_t row = static_cast<size_t>(w) * 4;
        // Swaps the rows from both ends inwards: with 5 rows, 0 changes places with 4 and 1 with
        // 3, while row 2 stays.
        for (int y = 0; y < h / 2; ++y) {
            std::swap_ranges(shot_->begin() + static_cast<long>(y * row),
                             shot_->begin() + static_cast<long>((y + 1) * row),
                             shot_->begin() + static_cast<long>((h - 1 - y) * row));
        }
        // One request takes one frame.
        shot_ = nullptr;
    }
    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, uiFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Needs ImGui::Render() to have run in this frame, because it draws what GetDrawData() returns.
// Leaves `framebuffer` bound, which the reading of pixels in present() relies on.
void Studio::drawInterface(unsigned framebuffer, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    glClearColor(0.08f, 0.08f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Shows the kept interface with this frame's picture and playhead copied over it, in that order.
// The interface itself is drawn again only when asked for or when none is kept.
void Studio::presentOver(int w, int h, bool redrawInterface) {
    ensureTarget(w, h);
    // ensureTarget() forgets the kept interface when the size changes; frame() sees the same
    // change and asks for a redraw, so the draw data is ready.
    if (redrawInterface || !interfaceKept_) {
        drawInterface(uiFramebuffer_, w, h);
        interfaceKept_ = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, uiFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The picture of this frame into the viewport (rows of both count from
    // the bottom, so it stands as the interface shows it).
    const uint32_t texture = show_.player().getQuenda()->Vgs()->FrameTexture();
    const XOptions& options = *show_.player().getXOptions();
    if (texture && viewW_ > 0 && viewH_ > 0) {
        if (!frameFramebuffer_) glGenFramebuffers(1, &frameFramebuffer_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFramebuffer_);
        // Attached on each frame, as the texture that holds the picture may be another one by now.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const auto x0 = static_cast<GLint>(viewX_), x1 = static_cast<GLint>(viewX_ + viewW_);
        // ImGui counts from the top and GL from the bottom: in a window 720 high, a picture at 30
        // that is 260 high runs from 430 to 690.
        const auto y0 = static_cast<GLint>(static_cast<float>(h) - viewY_ - viewH_);
        const auto y1 = static_cast<GLint>(static_cast<float>(h) - viewY_);
        glBlitFramebuffer(0, 0, options.width, options.height, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // The playhead, two pixels wide over the timeline.
    float left = 0, right = 0, top = 0, bottom = 0;
    timeline_.playheadRange(left, right, top, bottom);
    const float x = timeline_.playheadX(state_);
    // A playhead scrolled out of the timeline's visible part is not drawn.
    if (x >= left && x < right && bottom > top) {
        glEnable(GL_SCISSOR_TEST);
        // glClear fills only the scissor box, which makes it a plain way to draw the line: for x =
        // 500 it covers the columns 499 and 500. The test must be off again afterwards, or the
        // next clear of the whole target would be cut down to this box.
        glScissor(static_cast<GLint>(x) - 1, static_cast<GLint>(static_cast<float>(h) - bottom), 2,
                  static_cast<GLsizei>(bottom - top));
        glClearColor(240 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes the interface's own target, or keeps it when the size still fits. uiWidth_ and uiHeight_
// hold the size as asked for, so that a window of size 0 compares equal next time, though its
// storage is 1 by 1.
void Studio::ensureTarget(int width, int height) {
    if (uiFramebuffer_ && width == uiWidth_ && height == uiHeight_) return;
    releaseTarget();
    glGenFramebuffers(1, &uiFramebuffer_);
    glGenRenderbuffers(1, &uiColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, uiColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, std::max(width, 1), std::max(height, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, uiFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, uiColor_);
    uiWidth_ = width;
    uiHeight_ = height;
}

// The names go back to 0, so calling this twice does no harm, and interfaceKept_ goes with the
// pixels it spoke of.
void Studio::releaseTarget() {
    if (uiFramebuffer_) glDeleteFramebuffers(1, &uiFramebuffer_);
    if (uiColor_) glDeleteRenderbuffers(1, &uiColor_);
    uiFramebuffer_ = uiColor_ = 0;
    interfaceKept_ = false;
}

// Draws until frame() says that the window closes. A playing show is never made to wait here.
void Studio::run() {
    // A few frames after the last event let the interface settle (a hover,
    // a closing menu); then, while the show holds, the window waits for the
    // next event instead of drawing the same picture again, looking at the
    // script on disk as often as ever.
    constexpr int kSettleFrames = 8;
    // While the problems are being checked, it looks at the check often.
    constexpr int kCheckingMs = 40;
    while (frame()) {
        // redraw or seeked may have been set by a panel after drawShow() ran, so another frame has
        // to follow before any wait. Events already queued also go first.
        if (!state_.playing && !state_.seeked && !state_.redraw && input_.quietFrames() > kSettleFrames &&
            input_.pending() == 0) {
            const bool checking = check_.running() || !problemsCurrent();
            show_.player().getQuenda()->Vgs()->WaitForInput(checking ? kCheckingMs : static_cast<int>(kWatchMs));
        }
    }
}

// Draws one frame with shot_ set, which sends it through present() and fills `rgba` with rows from
// the top. If frame() ends early because the studio is done, `rgba` stays as it was.
void Studio::screenshot(std::vector<uint8_t>& rgba, int& width, int& height) {
    shot_ = &rgba;
    frame();
    // Cleared here too for a frame that ended early, so that no later one writes into a buffer the
    // caller may have given up.
    shot_ = nullptr;
    show_.player().getQuenda()->Vgs()->GetWindowSize(width, height);
}

float Studio::timelineX(float time) const { return timeline_.xOf(state_, time); }

float Studio::timelineRowY(int layer) const { return timeline_.rowY(layer); }

// The picture's place as panels() last laid it out, in ImGui's coordinates counted from the top
// left.
void Studio::viewport(float& x, float& y, float& width, float& height) const {
    x = viewX_, y = viewY_, width = viewW_, height = viewH_;
}
