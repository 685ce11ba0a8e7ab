// The timeline: a ruler in seconds with the music's beats and bars, the
// music's waveform under it, one row per layer with each interval as a bar named by its effect, and the
// playhead. The ruler scrubs; a bar is moved by dragging it and resized by
// dragging an edge, snapped to the grid, to other intervals' edges and to
// the playhead (Shift lets it go free); a double click on an empty place
// adds an interval of the effect chosen from a list; Delete removes the
// selected one; a right click offers the rest (duplicate, another layer,
// layers added and removed). The wheel and the scrollbar scroll, Ctrl and
// the wheel zoom; a row's name is dragged to move its layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScreenSpots.h"
#include "Snapping.h"
#include "StudioState.h"
#include "edit/XEditModel.h"

class LiveShow;
class MusicGrid;
class MusicWaveform;

class TimelinePanel {
public:
    static constexpr float kRulerHeight = 30.0f;
    static constexpr float kWaveHeight = 36.0f;
    static constexpr float kRowHeight = 17.0f;
    static constexpr float kLabelWidth = 90.0f;

    // `grid` and `waveform` may be null (a show without music).
    void draw(StudioState& state, XEditModel& model, LiveShow& live, const MusicGrid* grid,
              const MusicWaveform* waveform);
    // Where the last frame drew a time and a layer's row, in window pixels.
    float xOf(const StudioState& state, float time) const {
        return originX_ + kLabelWidth + (time - state.scroll) * state.pixelsPerSecond;
    }
    float rowY(int layer) const { return rowsY() + kRowHeight * static_cast<float>(layer); }
    // The time at a place of the window, as the ruler reads it.
    float timeAt(const StudioState& state, float x) const {
        return state.scroll + (x - originX_ - kLabelWidth) / state.pixelsPerSecond;
    }
    // Where the open menu drew an entry, by its label.
    bool menuAt(const char* entry, float& x, float& y) const { return menuSpots_.find(entry, x, y); }
    // Where the last frame drew the scrollbar's thumb (its middle) and its
    // track, in window pixels.
    void scrollbar(float& thumbX, float& y, float& trackLeft, float& trackWidth) const {
        thumbX = thumbX_, y = barY_ + kScrollbarHeight / 2, trackLeft = trackLeft_, trackWidth = trackWidth_;
    }
    static constexpr float kScrollbarHeight = 12.0f;
    // Where the playhead's line goes over the timeline as the last frame
    // laid it out: its x for `time`, and the part of the window it may cross.
    float playheadX(const StudioState& state) const { return xOf(state, state.playhead); }
    void playheadRange(float& left, float& right, float& top, float& bottom) const {
        left = shownLeft_, right = shownRight_, top = shownTop_, bottom = shownBottom_;
    }
    static constexpr const char* kLayerUp = "Move the layer up (drawn earlier)";
    static constexpr const char* kLayerDown = "Move the layer down (drawn later)";

private:
    enum class Drag { None, Move, Start, End, Scrub, Scroll, Layer };

    float rowsY() const { return originY_ + kRulerHeight + kWaveHeight; }
    // The row at a height of the window (negative above the rows, past the
    // last below them).
    int rowAt(float y) const;
    // Zoom and scroll from the wheel, kept so that the whole show is in
    // reach and fits the view at the widest zoom.
    void view(StudioState& state, float width, bool hovered);
    void drawRuler(StudioState& state, const MusicGrid* grid, float x0, float y0, float width);
    void drawWaveform(const StudioState& state, const MusicWaveform& waveform, float x0, float y0, float width);
    void beginDrag(StudioState& state, XEditModel& model, Drag drag, int layer, int interval, float at);
    void dragTo(StudioState& state, XEditModel& model, LiveShow& live, float at, bool free);
    void collectMarks(const StudioState& state, const XEditModel& model, const MusicGrid* grid);
    void addPopup(StudioState& state, XEditModel& model, LiveShow& live);
    // Under the rows, always in view: the part of the show the timeline
    // shows; its thumb is dragged, a press beside it moves a view's width.
    void drawScrollbar(StudioState& state, float x0, float width, float bottom);
    // How far the view moves for a pixel the thumb moves.
    float scrollPerPixel(const StudioState& state) const;
    // A row's name dragged up or down: the layer goes there, the rows
    // between move up or down one, all one step of undo.
    void moveLayer(StudioState& state, XEditModel& model, LiveShow& live, int from, int to);
    // A right click: on a bar, duplicate, move to another layer, delete; on
    // a row, add a layer or delete this one.
    void menu(StudioState& state, XEditModel& model, LiveShow& live);

    float originX_ = 0.0f;
    float originY_ = 0.0f;
    Drag drag_ = Drag::None;
    int dragLayer_ = -1;
    int dragInterval_ = -1;
    float grabbedAt_ = 0.0f;  // the time under the pointer when the drag began
    float startWas_ = 0.0f;
    float endWas_ = 0.0f;
    float scrollWas_ = 0.0f;  // the view's left edge when the thumb was grabbed
    float grabbedX_ = 0.0f;
    int layerTo_ = -1;  // where a dragged row would go
    float thumbX_ = 0.0f, thumbW_ = 0.0f, barY_ = 0.0f, trackLeft_ = 0.0f, trackWidth_ = 0.0f;
    float shownLeft_ = 0.0f, shownRight_ = 0.0f, shownTop_ = 0.0f, shownBottom_ = 0.0f;
    Snapping snapping_;
    ScreenSpots menuSpots_;
    int menuLayer_ = -1;  // what the right click was on
    int menuInterval_ = -1;
    int addLayer_ = -1;  // where a double click asked for a new interval
    float addAt_ = 0.0f;
    std::vector<std::string> effects_;
    // The intervals of every layer as the script held them at `revision_`,
    // and a hash of each layer's text then.
    std::vector<std::vector<XIntervalText>> rows_;
    std::vector<uint64_t> rowHashes_;
    uint64_t revision_ = ~uint64_t{0};
};
