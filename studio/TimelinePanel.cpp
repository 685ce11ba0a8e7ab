/*
 * Draws the show's layers as rows of bars under a ruler and the music's waveform, and turns mouse
 * and keyboard input on them into edits of the script. Each draw refreshes the cached rows where
 * the script's text changed, settles zoom and scroll, paints while noting what lies under the
 * pointer, and only then acts on presses, drags, menus and the Delete key. A drag lives in members
 * across frames, from the press until the button is seen up. Edits go through the model and, once
 * made, are followed by the live show's apply; refusals end up in the state's message. Rows
 * changed by an edit are read again on the next draw.
 */
#include "TimelinePanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"
#include "quenda/MusicGrid.h"
#include "quenda/MusicWaveform.h"

namespace {

constexpr float kEdgeGrab = 5.0f;   // pixels either side of an edge that grab it
// In pixels, so the reach in time shrinks as the view is zoomed in: 0.08 s at 100 pixels a second,
// 0.01 s at 800.
constexpr float kSnapReach = 8.0f;  // pixels within which a mark catches a drag
constexpr float kNewLength = 2.0f;  // seconds of an interval added by a double click

const ImU32 kBar = IM_COL32(70, 110, 160, 255);
const ImU32 kBarSelected = IM_COL32(220, 150, 60, 255);
// Beats and bar lines are nearly transparent because the ruler is drawn after the rows and its
// lines run down over the bars.
const ImU32 kBeat = IM_COL32(255, 255, 255, 28);
const ImU32 kBarLine = IM_COL32(255, 255, 255, 70);
const ImU32 kPlayhead = IM_COL32(240, 60, 60, 255);
const ImU32 kSeconds = IM_COL32(210, 210, 210, 255);
const ImU32 kBarNumber = IM_COL32(150, 190, 240, 255);
const ImU32 kWave = IM_COL32(90, 170, 130, 255);

}  // namespace

// Gathers the times a drag can snap to: the playhead, the edges of the other intervals on every
// layer, and the music's beats. Without a grid, half seconds stand in for beats, up to ten seconds
// past the show's end. It runs once, as a bar is pressed, and needs dragLayer_ and dragInterval_
// set by then to know which interval to leave out.
void TimelinePanel::collectMarks(const StudioState& state, const XEditModel& model, const MusicGrid* grid) {
    snapping_.clear();
    snapping_.add(state.playhead);
    for (int l = 0; l < static_cast<int>(rows_.size()); ++l) {
        const std::vector<XIntervalText>& intervals = rows_[static_cast<size_t>(l)];
        for (int i = 0; i < static_cast<int>(intervals.size()); ++i) {
            if (l == dragLayer_ && i == dragInterval_) continue;
            snapping_.add(intervals[static_cast<size_t>(i)].start);
            snapping_.add(intervals[static_cast<size_t>(i)].end);
        }
    }
    if (grid) {
        for (double beat : grid->beats()) snapping_.add(static_cast<float>(beat));
    } else {
        for (float t = 0; t <= state.end + 10; t += 0.5f) snapping_.add(t);
    }
}

// Draws the seconds, then the bars and beats, for the part of the show in view. The beat lines
// start in the ruler and go on to the window's bottom, which is why draw calls this after the
// rows.
void TimelinePanel::drawRuler(StudioState& state, const MusicGrid* grid, float x0, float y0, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float left = x0 + kLabelWidth;
    const float pps = state.pixelsPerSecond;
    const float first = state.scroll;
    const float last = std::min(state.scroll + (width - kLabelWidth) / pps, state.length);
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + width, y0 + kRulerHeight), IM_COL32(40, 40, 46, 255));
    draw->AddText(ImVec2(x0 + 4, y0 + 2), kSeconds, "seconds");
    if (grid) draw->AddText(ImVec2(x0 + 4, y0 + 15), kBarNumber, "bars");
    // Seconds on the upper line, each label starting at its tick, far enough
    // apart to read; bars on the lower line, so the two never mix.
    const float steps[] = {0.1f, 0.5f, 1, 2, 5, 10, 30, 60};
    // The first step whose labels stand at least 50 pixels apart is taken, a minute if none does.
    // At 30 pixels a second, 1 s gives 30 and is too tight, 2 s gives 60 and is chosen.
    float step = steps[7];
    for (float s : steps) {
        if (s * pps >= 50) {
            step = s;
            break;
        }
    }
    // Ticks are counted in whole steps and multiplied out, so no rounding error builds up along
    // the ruler. With the view starting at 3 s and a step of 2, n starts at 2 and the first tick
    // is at 4 s. The small tolerance keeps a tick that falls exactly on the left edge.
    for (int n = static_cast<int>(std::ceil(first / step - 1e-4f));; ++n) {
        const float t = static_cast<float>(n) * step;
        if (t > last + 1e-4f) break;
        const float x = left + (t - first) * pps;
        draw->AddLine(ImVec2(x, y0), ImVec2(x, y0 + 13), kSeconds);
        char label[16];
        std::snprintf(label, sizeof label, step < 1 ? "%.1f s" : "%.0f s", t);
        draw->AddText(ImVec2(x + 3, y0 + 1), kSeconds, label);
    }
    if (!grid) return;
    const float bottom = ImGui::GetWindowPos().y + ImGui::GetWindowHeight();
    const std::vector<double>& bars = grid->bars();
    // The floor of 1 keeps a grid without a usable tempo from dividing by zero. At 30 pixels a
    // second and 120 beats a minute a beat is 15 pixels wide, enough for beat lines and, as 15 * 4
    // is over 40, for bar numbers too.
    const float beatPixels = pps * 60 / static_cast<float>(std::max(grid->bpm(), 1.0));
    for (double beat : grid->beats()) {
        if (beat < first || beat > last) continue;
        const float x = left + (static_cast<float>(beat) - first) * pps;
        // Finds a beat among the bars by exact equality, so it relies on the bars being sorted and
        // holding the very same values as the beats that begin them.
        const bool bar = std::binary_search(bars.begin(), bars.end(), beat);
        if (!bar && beatPixels < 6) continue;  // too dense to see
        draw->AddLine(ImVec2(x, y0 + kRulerHeight - (bar ? 14 : 5)), ImVec2(x, bottom), bar ? kBarLine : kBeat);
        if (bar && beatPixels * 4 > 40) {
            char label[24];
            // Asking a hair after the beat keeps rounding from placing it in the bar before. The
            // label shows one more than barAt returns.
            std::snprintf(label, sizeof label, "%lld", static_cast<long long>(grid->barAt(beat + 1e-6)) + 1);
            draw->AddText(ImVec2(x + 3, y0 + 15), kBarNumber, label);
        }
    }
}

// Draws the music's loudness as columns mirrored about the strip's middle, from the view's left
// edge until the window or the music ends. At 100 pixels a second each column covers 0.02 s.
// Columns too low to see are skipped.
void TimelinePanel::drawWaveform(const StudioState& state, const MusicWaveform& waveform, float x0, float y0,
                                 float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float left = x0 + kLabelWidth;
    const float middle = y0 + kWaveHeight / 2;
    draw->AddText(ImVec2(x0 + 4, middle - 7), IM_COL32(150, 150, 150, 255), "music");
    // A column of two pixels a line, the loudest moment in it.
    constexpr float kColumn = 2.0f;
    const double perColumn = kColumn / state.pixelsPerSecond;
    for (float x = left; x < x0 + width; x += kColumn) {
        const double t = state.scroll + (x - left) / state.pixelsPerSecond;
        if (t >= waveform.seconds()) break;
        const float half = waveform.peak(t, t + perColumn) * (kWaveHeight / 2 - 2);
        if (half > 0.25f)
            draw->AddRectFilled(ImVec2(x, middle - half), ImVec2(x + kColumn - 0.5f, middle + half), kWave);
    }
}

// Settles zoom and scroll for this frame from the window's width, the wheel and the playhead. It
// has to run after originX_ is set and before anything converts between times and pixels, as it
// can change both values.
void TimelinePanel::view(StudioState& state, float width, bool hovered) {
    const ImGuiIO& io = ImGui::GetIO();
    const float room = std::max(width - kLabelWidth, 1.0f);
    const float length = std::max(state.length, 1.0f);
    // The widest zoom shows the whole show; until the user zooms, the view
    // stays there, whatever the window's size.
    const float whole = room / length;
    // With 1000 pixels of room and a show of 200 s the whole show fits at 5 pixels a second, and
    // no zoom goes below that. A window made wider raises the limit and takes the zoom along.
    if (!state.zoomed || state.pixelsPerSecond < whole) state.pixelsPerSecond = whole;
    if (hovered && io.MouseWheel != 0) {
        const float left = originX_ + kLabelWidth;
        if (io.KeyCtrl) {
            // Zoom about the pointer.
            state.zoomed = true;
            // The time under the pointer is taken before the zoom changes, and the scroll then set
            // so that it stays there. With the pointer 400 pixels into a view that starts at 10 s,
            // at 100 pixels a second, that time is 14 s; one wheel step makes it 125 pixels a
            // second and the scroll 14 - 3.2 = 10.8 s.
            const float under = timeAt(state, io.MousePos.x);
            state.pixelsPerSecond *= std::pow(1.25f, io.MouseWheel);
            // For a very short show in a wide window the fitting zoom can exceed 2000, and clamp
            // needs its lower bound no higher than its upper one, hence the min.
            state.pixelsPerSecond = std::clamp(state.pixelsPerSecond, std::min(whole, 2000.0f), 2000.0f);
            state.scroll = under - (io.MousePos.x - left) / state.pixelsPerSecond;
        } else {
            // A tenth of the view a step.
            state.scroll -= io.MouseWheel * 0.1f * room / state.pixelsPerSecond;
        }
    }
    const float view = room / state.pixelsPerSecond;
    // The view jumps rather than glides: with 20 s in view from 0, the playhead passing 18 s moves
    // the left edge to about 16 s, leaving it a tenth of the way in.
    if (state.playing && (state.playhead > state.scroll + view * 0.9f || state.playhead < state.scroll)) {
        // The view follows the playhead.
        state.scroll = state.playhead - view * 0.1f;
    }
    // Holds the view within the show whatever moved it. Scrollbar presses and drags change the
    // scroll later in draw without limits of their own, and are brought back in range here on the
    // next frame.
    state.scroll = std::clamp(state.scroll, 0.0f, std::max(0.0f, length - view));
}

// Records where a drag began and, for an interval, its times at that moment, and selects it. The
// step opened on the model stays open over the frames of the drag; draw closes it when the button
// is up, so each beginStep here needs that endStep. A scrub returns early: it has no interval to
// look up, its indices being -1, and opens no step.
void TimelinePanel::beginDrag(StudioState& state, XEditModel& model, Drag drag, int layer, int interval, float at) {
    drag_ = drag;
    dragLayer_ = layer;
    dragInterval_ = interval;
    grabbedAt_ = at;
    if (drag == Drag::Scrub) return;
    const XIntervalText was = rows_[static_cast<size_t>(layer)][static_cast<size_t>(interval)];
    startWas_ = was.start;
    endWas_ = was.end;
    state.layer = layer;
    state.interval = interval;
    state.effect = was.effect;
    model.beginStep();
}

// Applies the pointer's present time to the drag. New times are worked out from those at the
// press, not from the last frame's, so snapping and rounding don't add up and a bar can leave a
// mark it was caught by. With `free` the reach is zero. A refused edit leaves its reason in the
// message and the drag goes on.
void TimelinePanel::dragTo(StudioState& state, XEditModel& model, LiveShow& live, float at, bool free) {
    if (drag_ == Drag::Scrub) {
        state.playhead = std::max(0.0f, at);
        state.seeked = true;
        return;
    }
    const float reach = free ? 0.0f : kSnapReach / state.pixelsPerSecond;
    float start = startWas_, end = endWas_;
    if (drag_ == Drag::Move) {
        // An interval from 10 to 14 s grabbed at 11 and pulled to 11.8 gets an offset of 0.8, so
        // 10.8 to 14.8 before snapping. The offset is held so the start can't go below 0, and
        // checked again after the snap; the end follows from the start, which keeps the length.
        float offset = std::max(at - grabbedAt_, -startWas_);
        offset = snapping_.snapSpan(startWas_, endWas_, offset, reach);
        start = std::max(0.0f, startWas_ + offset);
        end = start + (endWas_ - startWas_);
    } else if (drag_ == Drag::Start) {
        // An edge can be pulled as far as the opposite one but not past it, so start never exceeds
        // end.
        start = std::min(std::max(0.0f, snapping_.snap(at, reach)), endWas_);
    } else {
        end = std::max(snapping_.snap(at, reach), startWas_);
    }
    std::string error;
    if (model.setIntervalTimes(dragLayer_, dragInterval_, start, end, error)) {
        live.apply();
        state.redraw = true;
    } else {
        state.message = error;
    }
}

// Draws the scrollbar and keeps its geometry in members. The press handling in draw and
// scrollPerPixel read them, so this has to come before both in the frame.
void TimelinePanel::drawScrollbar(StudioState& state, float x0, float width, float bottom) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    trackLeft_ = x0 + kLabelWidth;
    trackWidth_ = std::max(width - kLabelWidth, 1.0f);
    barY_ = bottom - kScrollbarHeight;
    const float length = std::max(state.length, 1e-6f);
    const float view = trackWidth_ / std::max(state.pixelsPerSecond, 1e-6f);
    // The thumb is as wide as the view is of the show, and travels the
    // track as the view's left edge goes from 0 to the last place it can.
    thumbW_ = std::max(kScrollbarHeight, trackWidth_ * std::min(1.0f, view / length));
    const float travel = std::max(length - view, 0.0f);
    // With a track of 1000 pixels, a show of 200 s and a view of 50 s, the thumb is 250 wide and
    // has 750 pixels to travel for 150 s of scroll; at a scroll of 75 s it sits 375 pixels in.
    // When the whole show fits there is nothing to travel and it stays at the left.
    const float thumbLeft = trackLeft_ + (travel > 0 ? state.scroll / travel : 0.0f) * (trackWidth_ - thumbW_);
    thumbX_ = thumbLeft + thumbW_ / 2;
    draw->AddRectFilled(ImVec2(x0, barY_), ImVec2(x0 + width, bottom), IM_COL32(24, 24, 27, 255));
    draw->AddRectFilled(ImVec2(thumbLeft, barY_ + 2), ImVec2(thumbLeft + thumbW_, bottom - 2),
                        travel > 0 ? IM_COL32(120, 120, 132, 255) : IM_COL32(70, 70, 78, 255), 4.0f);
}

// Rounds down rather than towards zero, so a point just above the first row gives -1 and not row
// 0. The result can also lie past the last row; callers check or clamp it.
int TimelinePanel::rowAt(float y) const { return static_cast<int>(std::floor((y - rowsY()) / kRowHeight)); }

// The seconds one pixel of thumb movement stands for, the inverse of the placing in drawScrollbar:
// 150 s over 750 pixels is 0.2 s a pixel. Zero when the whole show is in view.
float TimelinePanel::scrollPerPixel(const StudioState& state) const {
    const float view = trackWidth_ / std::max(state.pixelsPerSecond, 1e-6f);
    const float travel = std::max(state.length - view, 0.0f);
    return travel / std::max(trackWidth_ - thumbW_, 1.0f);
}

// Moves a layer by swapping it with its neighbour until it arrives, so the layers between keep
// their order. From 1 to 3 it swaps 1 with 2, then 2 with 3, and the former 2 and 3 become 1 and
// 2. The swaps share one step of the model, which is closed whether or not the move succeeded.
void TimelinePanel::moveLayer(StudioState& state, XEditModel& model, LiveShow& live, int from, int to) {
    if (from == to) return;
    // Out of range is refused before anything is swapped.
    const auto missing = [&](int layer) { return layer < 0 || layer >= model.layerCount(); };
    if (missing(from) || missing(to)) {
        state.message = "there is no layer " + std::to_string(missing(from) ? from : to);
        return;
    }
    std::string error;
    const int step = to > from ? 1 : -1;
    model.beginStep();
    int at = from;
    while (at != to && model.swapLayers(at, at + step, error)) at += step;
    const bool moved = at == to;
    // A swap that failed part way: those made are swapped back, so that the
    // move is made whole or not at all.
    for (std::string ignored; !moved && at != from; at -= step) model.swapLayers(at - step, at, ignored);
    model.endStep();
    live.apply();
    state.redraw = true;
    if (!moved) {
        state.message = error;
        return;
    }
    // The selection goes with its interval.
    if (state.layer == from) {
        // A selected layer that was passed over shifts one place the other way: after a move from
        // 1 to 3, a selection on layer 2 is now on layer 1. Layers outside the range keep their
        // numbers.
        state.layer = to;
    } else if (state.layer >= std::min(from, to) && state.layer <= std::max(from, to)) {
        state.layer -= step;
    }
    state.seeked = true;
}

// Offers the effects listed at the double click and adds an interval of the chosen one at the
// place kept in addLayer_ and addAt_. These are members because the popup stays open over later
// frames, while the pointer moves on.
void TimelinePanel::addPopup(StudioState& state, XEditModel& model, LiveShow& live) {
    if (!ImGui::BeginPopup("add interval")) return;
    ImGui::TextUnformatted("Add an interval of");
    ImGui::Separator();
    for (const std::string& effect : effects_) {
        if (!ImGui::Selectable(effect.c_str())) continue;
        std::string error;
        if (model.addInterval(addLayer_, {addAt_, addAt_ + kNewLength, effect}, error)) {
            live.apply();
            state.layer = addLayer_;
            // Selects the layer's last interval, counting on the model to put an added one at the
            // end, whatever its time.
            state.interval = static_cast<int>(model.intervals(addLayer_).size()) - 1;
            state.effect = effect;
            state.redraw = state.seeked = true;
        } else {
            state.message = error;
        }
    }
    ImGui::EndPopup();
}

// The menu of a right click, for the layer in menuLayer_ and, unless menuInterval_ is -1, for one
// of its intervals. The entries only record their outcome in `changed` and `error`, which are
// dealt with together at the end; moving a layer is the exception, as moveLayer does its own
// applying and reporting.
void TimelinePanel::menu(StudioState& state, XEditModel& model, LiveShow& live) {
    menuSpots_.clear();
    if (!ImGui::BeginPopup("timeline menu")) return;
    std::string error;
    bool changed = false;
    if (menuInterval_ >= 0) {
        const XIntervalText it = model.intervals(menuLayer_)[static_cast<size_t>(menuInterval_)];
        if (ImGui::MenuItem("Duplicate")) {
            // After itself, the same length.
            changed = model.addInterval(menuLayer_, {it.end, it.end + (it.end - it.start), it.effect}, error);
        }
        if (ImGui::BeginMenu("Move to layer")) {
            for (int l = 0; l < model.layerCount(); ++l) {
                if (l == menuLayer_) continue;
                if (ImGui::MenuItem(("layer " + std::to_string(l)).c_str())) {
                    changed = model.moveIntervalToLayer(menuLayer_, menuInterval_, l, error);
                }
            }
            ImGui::EndMenu();
        }
        // The second "Delete" is only shown beside the entry as its shortcut; the key itself is
        // handled at the end of draw.
        if (ImGui::MenuItem("Delete", "Delete")) changed = model.deleteInterval(menuLayer_, menuInterval_, error);
        ImGui::Separator();
    }
    if (ImGui::MenuItem("Add a layer over all others")) changed = model.addLayer(error);
    // Up the rows is earlier in the drawing: under the layers below it.
    int swapped = -1;
    if (ImGui::MenuItem(kLayerUp, nullptr, false, menuLayer_ > 0)) swapped = menuLayer_ - 1;
    menuSpots_.mark(kLayerUp);
    if (ImGui::MenuItem(kLayerDown, nullptr, false, menuLayer_ + 1 < model.layerCount())) swapped = menuLayer_ + 1;
    menuSpots_.mark(kLayerDown);
    // Returns early so that the code below doesn't clear the selection, which moveLayer has just
    // carried along. The popup still has to be ended on this path.
    if (swapped >= 0) {
        moveLayer(state, model, live, menuLayer_, swapped);
        ImGui::EndPopup();
        return;
    }
    if (ImGui::MenuItem(("Delete layer " + std::to_string(menuLayer_) + " and its intervals").c_str())) {
        changed = model.deleteLayer(menuLayer_, error);
    }
    if (changed) {
        live.apply();
        // Places in the script may have shifted with the edit, so the old indices could now point
        // at another interval.
        state.layer = state.interval = -1;
        state.redraw = state.seeked = true;
    } else if (!error.empty()) {
        state.message = error;
    }
    ImGui::EndPopup();
}

// Runs the whole panel for one frame. Everything is a single invisible button, so which row, bar
// or edge the pointer is on is worked out here by hand while the rows are drawn. The order
// matters: rows and view first, then the drawing that finds the hits, then the input that uses
// them.
void TimelinePanel::draw(StudioState& state, XEditModel& model, LiveShow& live, const MusicGrid* grid,
                         const MusicWaveform* waveform) {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    originX_ = origin.x;
    originY_ = origin.y;
    const ImVec2 size = ImGui::GetContentRegionAvail();
    if (revision_ != model.script().revision()) {
        // Read again only when the script changed: a large show's timeline
        // costs nothing to draw again.
        // Of those, only the layers whose text changed.
        revision_ = model.script().revision();
        const XScriptText& script = model.script();
        const std::vector<int> layers = script.layers();
        const size_t read = rows_.size();
        rows_.resize(layers.size());
        rowHashes_.resize(layers.size(), 0);
        for (size_t l = 0; l < layers.size(); ++l) {
            const uint64_t hash = script.elementHash(layers[l]);
            // A row that was just added is read in any case: its stored hash is only the initial 0
            // and says nothing about its text.
            if (hash == rowHashes_[l] && l < read) continue;
            rowHashes_[l] = hash;
            rows_[l] = model.intervals(static_cast<int>(l));
        }
    }
    const int layers = static_cast<int>(rows_.size());
    const float rowsTop = kRulerHeight + kWaveHeight;
    // Fills the space there is, or grows past it when the layers need more, with room for the
    // scrollbar so that it doesn't hide the last row.
    const float height = std::max(size.y, rowsTop + kRowHeight * static_cast<float>(layers) + kScrollbarHeight);
    // ImGui does not accept an invisible button of zero size, so both sides are kept to at least a
    // pixel.
    ImGui::InvisibleButton("timeline", ImVec2(std::max(size.x, 1.0f), std::max(height, 1.0f)),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const bool hovered = ImGui::IsItemHovered();
    view(state, size.x, hovered);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float left = origin.x + kLabelWidth;
    const float pps = state.pixelsPerSecond;
    auto timeAt = [&](float x) { return state.scroll + (x - left) / pps; };
    auto xOf = [&](float t) { return left + (t - state.scroll) * pps; };
    // Where the show ends: past it the rows are shaded.
    const float showEnd = std::min(xOf(state.length), origin.x + size.x);

    // The rows the window shows; those scrolled out of it are not drawn.
    const float shownTop = draw->GetClipRectMin().y, shownBottom = draw->GetClipRectMax().y;
    draw->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + height), true);
    // Rows, bars and names.
    int hitLayer = -1, hitInterval = -1;
    Drag hitDrag = Drag::None;
    const float mouseT = timeAt(io.MousePos.x);
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    for (int l = 0; l < layers; ++l) {
        const float y = origin.y + rowsTop + kRowHeight * static_cast<float>(l);
        if (y + kRowHeight < shownTop || y > shownBottom) continue;
        draw->AddRectFilled(ImVec2(origin.x, y), ImVec2(showEnd, y + kRowHeight),
                            l % 2 ? IM_COL32(34, 34, 38, 255) : IM_COL32(30, 30, 33, 255));
        char label[24];
        std::snprintf(label, sizeof label, "layer %d", l);
        const bool lifted = drag_ == Drag::Layer && l == dragLayer_;
        draw->AddText(ImVec2(origin.x + 4, y + 2), lifted ? kBarSelected : IM_COL32(180, 180, 180, 255), label);
        // Left of the bars no row counts as hit, so hitLayer stays -1 over the layer names. The
        // presses there go by rowAt instead.
        const bool inRow = io.MousePos.y >= y && io.MousePos.y < y + kRowHeight && io.MousePos.x >= left;
        if (inRow) hitLayer = l;
        const std::vector<XIntervalText>& intervals = rows_[static_cast<size_t>(l)];
        for (int i = 0; i < static_cast<int>(intervals.size()); ++i) {
            const XIntervalText& it = intervals[static_cast<size_t>(i)];
            // Goes on to the next interval instead of stopping: they come in the script's order,
            // where one added later can lie earlier in time.
            if (xOf(it.start) > origin.x + size.x) continue;
            const float x0 = std::max(xOf(it.start), left), x1 = xOf(it.end);
            if (x1 < left) continue;
            const bool selected = l == state.layer && i == state.interval;
            // Rounded and named where there is room: a name is cut at the
            // bar's end as it is laid out, so bars cost no draw call each.
            draw->AddRectFilled(ImVec2(x0, y + 1), ImVec2(x1, y + kRowHeight - 1), selected ? kBarSelected : kBar,
                                x1 - x0 > 8 ? 3.0f : 0.0f);
            if (x1 - x0 > 12) {
                const ImVec4 clip(x0, y, x1 - 2, y + kRowHeight);
                draw->AddText(font, fontSize, ImVec2(x0 + 4, y + 2), IM_COL32(255, 255, 255, 255), it.effect.c_str(),
                              nullptr, 0.0f, &clip);
            }
            if (!inRow) continue;
            // Edges win over the body of a bar, and a later bar's edge over an earlier hit. Where
            // one bar from 2 to 4 s meets another from 4 to 6 s, a pointer at 4 first finds the
            // end of the first, then settles on the start of the second. The distance is taken
            // from the true edge, not from the bar as cut off at the left of the view.
            if (std::fabs(io.MousePos.x - xOf(it.start)) <= kEdgeGrab) {
                hitInterval = i, hitDrag = Drag::Start;
            } else if (std::fabs(io.MousePos.x - xOf(it.end)) <= kEdgeGrab) {
                hitInterval = i, hitDrag = Drag::End;
            } else if (mouseT >= it.start && mouseT <= it.end && hitDrag == Drag::None) {
                hitInterval = i, hitDrag = Drag::Move;
            }
        }
    }
    drawRuler(state, grid, origin.x, origin.y, size.x);
    if (waveform) drawWaveform(state, *waveform, origin.x, origin.y + kRulerHeight, size.x);
    if (state.loop && state.loopEnd > state.loopStart) {
        draw->AddRectFilled(ImVec2(xOf(state.loopStart), origin.y), ImVec2(xOf(state.loopEnd), origin.y + 6),
                            IM_COL32(90, 200, 120, 200));
    }
    const float px = xOf(state.playhead);
    // The visible area without the names and the scrollbar is kept for a playhead drawn apart from
    // the interface. In that case the line is left out here, or the kept interface would show an
    // old one.
    shownLeft_ = left, shownRight_ = origin.x + size.x;
    shownTop_ = std::max(origin.y, shownTop), shownBottom_ = std::min(origin.y + height, shownBottom) - kScrollbarHeight;
    if (px >= left && !state.playheadApart) {
        draw->AddLine(ImVec2(px, origin.y), ImVec2(px, origin.y + height), kPlayhead, 2.0f);
    }
    if (drag_ == Drag::Layer && layerTo_ >= 0 && layerTo_ != dragLayer_) {
        // Where the row would go: over the row it takes the place of.
        const float y = origin.y + rowsTop + kRowHeight * static_cast<float>(layerTo_ + (layerTo_ > dragLayer_ ? 1 : 0));
        draw->AddLine(ImVec2(origin.x, y), ImVec2(origin.x + size.x, y), kBarSelected, 2.0f);
    }
    draw->PopClipRect();
    drawScrollbar(state, origin.x, size.x, std::min(shownBottom, origin.y + height));

    if (hovered && (hitDrag == Drag::Start || hitDrag == Drag::End)) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // Pressing: on the scrollbar scrolls, on a row's name lifts its layer,
    // on the ruler or the waveform scrubs, on a bar drags it, elsewhere
    // selects nothing.
    const bool onScrollbar = io.MousePos.y >= barY_ && io.MousePos.y < barY_ + kScrollbarHeight;
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && onScrollbar && io.MousePos.x >= trackLeft_) {
        const float view = trackWidth_ / std::max(state.pixelsPerSecond, 1e-6f);
        if (std::fabs(io.MousePos.x - thumbX_) <= thumbW_ / 2) {
            drag_ = Drag::Scroll;
            scrollWas_ = state.scroll;
            grabbedX_ = io.MousePos.x;
        } else {
            // A press beside the thumb moves by one whole view towards the pointer.
            state.scroll += io.MousePos.x < thumbX_ ? -view : view;
        }
    } else if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && io.MousePos.x < left &&
               io.MousePos.y >= origin.y + rowsTop && hitLayer < 0) {
        const int row = rowAt(io.MousePos.y);
        if (row < layers) {
            drag_ = Drag::Layer;
            dragLayer_ = layerTo_ = row;
        }
    } else if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && io.MousePos.x >= left) {
        if (io.MousePos.y < origin.y + rowsTop) {
            beginDrag(state, model, Drag::Scrub, -1, -1, mouseT);
            // Applied at once, so that a click without any movement already puts the playhead
            // there.
            dragTo(state, model, live, mouseT, true);
        } else if (hitInterval >= 0) {
            // The dragged interval's own edges are no marks.
            dragLayer_ = hitLayer, dragInterval_ = hitInterval;
            collectMarks(state, model, grid);
            beginDrag(state, model, hitDrag, hitLayer, hitInterval, mouseT);
        } else {
            state.layer = state.interval = -1;
        }
    }
    // These two drags open no step on the model. Scrolling follows the pointer from where it was
    // at the press; a lifted layer only tracks its target row, and the script is changed once, on
    // release.
    if (drag_ == Drag::Scroll || drag_ == Drag::Layer) {
        if (drag_ == Drag::Scroll) {
            state.scroll = scrollWas_ + (io.MousePos.x - grabbedX_) * scrollPerPixel(state);
        } else {
            layerTo_ = std::clamp(rowAt(io.MousePos.y), 0, std::max(layers - 1, 0));
        }
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            if (drag_ == Drag::Layer && layerTo_ != dragLayer_) moveLayer(state, model, live, dragLayer_, layerTo_);
            drag_ = Drag::None;
            dragLayer_ = layerTo_ = -1;
        }
    } else if (drag_ != Drag::None) {
        if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            // Edits only when the pointer moved, so a plain click on a bar selects it without
            // snapping it to a nearby mark. Holding Shift turns snapping off.
            if (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) dragTo(state, model, live, mouseT, io.KeyShift);
        } else {
            // A scrub began no step, so there is none to end.
            if (drag_ != Drag::Scrub) model.endStep();
            drag_ = Drag::None;
            dragLayer_ = dragInterval_ = -1;
        }
    }
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && hitLayer >= 0 && hitInterval < 0) {
        addLayer_ = hitLayer;
        addAt_ = std::max(0.0f, mouseT);
        // The names are read from the script once per double click, and effects without a name are
        // left out as an interval refers to its effect by name.
        effects_.clear();
        const XScriptText& script = model.script();
        for (int effect : script.children(script.section("Effects"), "Effect")) {
            const int name = script.child(effect, "Name");
            if (name >= 0) effects_.push_back(script.value(name));
        }
        ImGui::OpenPopup("add interval");
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hitLayer >= 0) {
        menuLayer_ = hitLayer;
        menuInterval_ = hitInterval;
        ImGui::OpenPopup("timeline menu");
    } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && io.MousePos.x >= origin.x && io.MousePos.x < left &&
               io.MousePos.y >= origin.y + rowsTop && io.MousePos.y < origin.y + height) {
        menuLayer_ = rowAt(io.MousePos.y);
        menuInterval_ = -1;
        // The panel can reach below the last row, where there is no layer to open a menu for.
        if (menuLayer_ < layers) ImGui::OpenPopup("timeline menu");
    }
    // Called every frame, at the same level as the OpenPopup calls above, since ImGui ties a
    // popup's name to the place in the ID stack where it was opened. Each returns at once while
    // its popup is closed.
    menu(state, model, live);
    addPopup(state, model, live);
    if (ImGui::IsWindowFocused() && state.interval >= 0 && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete))) {
        std::string error;
        if (model.deleteInterval(state.layer, state.interval, error)) {
            live.apply();
            // With the selection gone, a key held down and repeating deletes no further interval.
            state.layer = state.interval = -1;
            state.redraw = state.seeked = true;
        } else {
            state.message = error;
        }
    }
}
