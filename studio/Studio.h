// The studio: one window holding the show's picture at the playhead, the
// timeline, the curve of the moment, the inspector and the show's problems,
// over the engine's own window and GL context. Every edit goes through the
// editing model, so it can be undone and saves as the author's own text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConstantsPanel.h"
#include "CurvesPanel.h"
#include "EditHistory.h"
#include "InspectorPanel.h"
#include "LiveShow.h"
#include "OptionsPanel.h"
#include "ResourcesPanel.h"
#include "ScreenSpots.h"
#include "ScriptCheck.h"
#include "StudioInput.h"
#include "StudioState.h"
#include "TimelinePanel.h"
#include "edit/XEditModel.h"
#include "show/Show.h"

class MusicWaveform;
class XShowClock;

struct StudioOptions {
    std::string show;  // a show folder; empty: the working directory
    int width = 1280;  // the window
    int height = 720;
    bool noMusic = false;
    // The vestara command, which checks the script as it is edited; empty:
    // the problems shown are those the last load found.
    std::string checker;
};

class Studio {
public:
    explicit Studio(StudioOptions options);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // Opens the window and the show; false with the reason (no show there, a
    // packed show, a script that cannot be read, no window).
    bool open(std::string& error);
    // One frame of the studio: its input, its panels, the picture. False
    // once the user closed it (with nothing unsaved, or after answering).
    bool frame();
    // Frames until the user closes it.
    void run();

    // Saves the script and the options, those with changes; false with the
    // reason in the status line.
    bool save();
    // Plays from the playhead, or holds.
    void setPlaying(bool on);
    bool undo();
    bool redo();
    // Brings the picture in step with edits made through model() from
    // outside the panels, as the panels' own edits are.
    void applyEdit() { live_.apply(); }
    // Waits for the music's waveform, which the studio makes on a thread of
    // its own while it opens and draws.
    void waitForWaveform();
    bool canUndo() const { return model_.canUndo() || showOptions_.canUndo(); }
    bool canRedo() const { return model_.canRedo() || showOptions_.canRedo(); }
    // The problems shown: check's of the script as edited, once one came
    // back; until then the load's.
    const XProblemList& problems() const { return check_.available() ? check_.problems() : show_.problems(); }
    // True while the problems shown are of the script as it stands.
    bool problemsCurrent() const { return check_.current(model_.script().revision()); }
    // Selects what the script's line `line` belongs to (an interval, an
    // effect or a curve), as a click on a problem does.
    void select(int line);

    XEditModel& model() { return model_; }
    // options.xml as the studio edits it (the show's own when it has none
    // yet: saved as a file of its own once changed).
    XEditModel& options() { return showOptions_; }
    const std::string& optionsPath() const { return optionsPath_; }
    // True while the script or the options have changes not saved.
    bool modified() const { return model_.modified() || showOptions_.modified(); }
    // Where the options tab drew its colour field (while the tab is shown).
    bool colourField(float& x, float& y) const { return tabs_.find("colour", x, y); }
    // Where the timeline's buttons (Undo, Redo, Save) were drawn.
    bool commandAt(const char* label, float& x, float& y) const { return commands_.find(label, x, y); }
    // Where the side's tabs are drawn, by label.
    bool tabAt(const char* label, float& x, float& y) const { return tabs_.find(label, x, y); }
    StudioState& state() { return state_; }
    Show& show() { return show_; }
    const std::string& scriptPath() const { return scriptPath_; }
    // Where on the window a time and a layer's row are drawn.
    float timelineX(float time) const;
    float timelineRowY(int layer) const;
    // Where the timeline's scrollbar was drawn: its thumb's middle, and its track.
    void timelineScrollbar(float& thumbX, float& y, float& trackLeft, float& trackWidth) const {
        timeline_.scrollbar(thumbX, y, trackLeft, trackWidth);
    }
    bool curveKey(int key, float& x, float& y) const { return curves_.keyAt(key, x, y); }
    // How many of check's problems the inspector showed at their fields.
    int inspectorProblems() const { return inspector_.fields().problemsShown(); }
    bool curveKindChoice(int choice, float& x, float& y) const { return curves_.kindAt(choice, x, y); }
    // The curve panel's mark at the playhead: the progress in the selected
    // interval and the curve's value there.
    bool curveAtPlayhead(float& t, float& value) const { return curves_.atPlayhead(t, value); }
    // Runs a frame and reads the whole window back, RGBA, top row first.
    void screenshot(std::vector<uint8_t>& rgba, int& width, int& height);
    // The questions the studio asks in its window, and where the last frame
    // drew the button of an answer (its label); false when it drew none.
    bool askingToClose() const { return closing_; }
    bool askingWhichToKeep() const { return changedOutside_; }
    bool answerAt(const char* answer, float& x, float& y) const { return answers_.find(answer, x, y); }
    // Where the timeline's menu drew an entry (while it is open).
    bool timelineMenuAt(const char* entry, float& x, float& y) const { return timeline_.menuAt(entry, x, y); }
    // The rectangle of the picture in the window.
    void viewport(float& x, float& y, float& width, float& height) const;

private:
    void shortcuts();
    void panels();
    void drawShow();
    void watchScript();
    void askings();
    // A button of the question on screen; true when it was pressed.
    bool answer(const char* label);
    // A button of a command, greyed out when it cannot be done now.
    void commandButton(const char* label, bool enabled, const std::function<void()>& command);
    // The options' text as edited, into the open show.
    void applyOptions();
    bool openOptions(std::string& error);
    // After every load of the edited text as a whole, from any panel, and
    // after every change made in place.
    void afterLoad(bool loaded);
    void afterEdit();
    // The show's end and the music's, after a load; `wait`: for the
    // music's waveform too.
    void measure(bool wait = false);
    // The interface drawn into the window (see frame).
    void present(int width, int height);
    // The interface kept from an earlier frame (drawn again first when
    // `redrawInterface`), with this frame's picture and playhead over it.
    void presentOver(int width, int height, bool redrawInterface);
    // This frame's interface drawn into `framebuffer`, on the studio's ground.
    void drawInterface(unsigned framebuffer, int width, int height);
    void ensureTarget(int width, int height);
    void releaseTarget();

    StudioOptions options_;
    Show show_;
    XEditModel model_;
    XEditModel showOptions_;
    EditHistory history_;
    LiveShow live_{show_, model_};
    StudioState state_;
    StudioInput input_;
    TimelinePanel timeline_;
    CurvesPanel curves_;
    InspectorPanel inspector_;
    ResourcesPanel resources_;
    OptionsPanel optionsPanel_;
    ConstantsPanel constants_;
    ScriptCheck check_;
    std::unique_ptr<XShowClock> clock_;
    // The music's waveform as the audio module found it, kept across the
    // loads an edit makes as long as the music's file stays the same.
    std::unique_ptr<MusicWaveform> waveform_;
    std::string waveformOf_;
    bool waveformPending_ = false;  // the waveform of the music that plays is being made
    std::string scriptPath_;
    std::string optionsPath_;
    bool imgui_ = false;
    bool closing_ = false;         // the user asked to close with unsaved changes
    bool changedOutside_ = false;  // the script changed on disk under unsaved changes
    bool done_ = false;
    ScreenSpots answers_;  // the buttons of the question on screen
    ScreenSpots tabs_;     // the side's tabs and the colour field
    ScreenSpots commands_;  // the timeline's buttons
    std::vector<uint8_t>* shot_ = nullptr;
    unsigned int uiFramebuffer_ = 0;  // the interface's own target, at the window's size
    unsigned int uiColor_ = 0;
    unsigned int frameFramebuffer_ = 0;  // reads the show's picture for the viewport
    bool interfaceKept_ = false;         // the target holds the interface as last drawn
    uint32_t interfaceDrawnAt_ = 0;
    uint64_t interfaceRevision_ = 0;     // of the documents it shows
    // How often a playing show's interface (its time, the curve's value) is drawn again.
    static constexpr uint32_t kInterfaceEveryMs = 100;
    static constexpr int kInterfaceEveryFrames = 6;
    int framesSinceInterface_ = 0;
    int uiWidth_ = 0;
    int uiHeight_ = 0;           // where the next frame's window goes
    long long scriptStamp_ = 0;  // the script's modification time as last seen
    uint32_t lastTick_ = 0;
    uint32_t lastWatch_ = 0;
    float viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
};
