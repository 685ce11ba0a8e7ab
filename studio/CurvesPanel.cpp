/*
 * Draws one keyed curve as a plot and turns the mouse into edits of its keys. Each frame settles
 * which curve state.curve names, maps its keys to pixels, traces the library's own shape through
 * them, marks the playhead and only then handles the mouse, so an edit shows in the plot a frame
 * later. Edits go through the model; a success is passed on with live.apply(), a refusal lands in
 * state.message. The shape and the effect's curve are cached against the script's revision, and a
 * drag lives across frames in dragging_.
 */
#include "CurvesPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"
#include "values/XKeyCurve.h"

namespace {

constexpr float kKeyRadius = 5.0f;
// Wider than a key's reach of 7 pixels, so a key at the edge of the view can still be grabbed
// inside the area.
constexpr float kMargin = 12.0f;
constexpr const char* kKindList = "##kind";

// The kinds as the list names them.
const char* kindLabel(const std::string& kind) {
    if (kind == "XCosinus") return "cosine (XCosinus)";
    if (kind == "XLinear") return "linear (XLinear)";
    if (kind == "XStep") return "step (XStep)";
    // Points into the argument, so the label lasts only as long as the caller's string.
    return kind.c_str();
}

// The first curve through keys that the effect's modifiers use; empty when
// they use none.
std::string keyedCurveOf(const XEditModel& model, const std::string& effect) {
    const XScriptText& script = model.script();
    const int item = script.item("Effects", effect);
    if (item < 0) return std::string();
    const size_t end = script.span(item).end;
    // Spans are taken in order of their start, so those inside the item follow it directly. For an
    // item from 100 to 300, a span at 250 is looked at and one at 310 ends the search.
    for (size_t i = static_cast<size_t>(item) + 1; i < script.spans().size() && script.spans()[i].start < end; ++i) {
        if (script.spans()[i].name != "Curve") continue;
        const std::string curve = script.value(static_cast<int>(i));
        if (XKeyCurve::isKind(model.curveKind(curve))) return curve;
    }
    return std::string();
}

}  // namespace

// Defined here because the header only declares XCosinusInterp, and unique_ptr needs the whole
// type to delete it.
CurvesPanel::~CurvesPanel() = default;

// The panel owns the result; a later call for another curve or a changed text may replace it. Null
// when the kind has no class to create, and then each call tries again, since the cache test asks
// for a shape first.
XCosinusInterp* CurvesPanel::shape(const XEditModel& model, const std::string& curve) {
    const std::string kind = model.curveKind(curve);
    // Made again only when the text changed: a frame draws the shape as the
    // library computes it without making anything.
    if (shape_ && shapeRevision_ == model.script().revision() && shapeOf_ == curve) return shape_.get();
    shapeRevision_ = model.script().revision();
    shapeOf_ = curve;
    // A curve of the same kind reuses the object and only gets new points.
    if (!shape_ || shape_->getTypeString() != kind) shape_ = XKeyCurve::create(kind);
    if (!shape_) return nullptr;
    std::vector<CI_Point> points;
    for (const XCurveKey& key : model.keys(curve)) points.push_back({key.x, key.y});
    shape_->setPoints(points);
    return shape_.get();
}

// An empty answer is cached too, so an effect without a keyed curve is not searched again each
// frame. The reference is to a member that the next lookup overwrites.
const std::string& CurvesPanel::keyedCurve(const XEditModel& model, const std::string& effect) {
    if (keyedRevision_ == model.script().revision() && keyedOf_ == effect) return keyedCurve_;
    keyedRevision_ = model.script().revision();
    keyedOf_ = effect;
    keyedCurve_ = keyedCurveOf(model, effect);
    return keyedCurve_;
}

bool CurvesPanel::kindAt(int choice, float& x, float& y) const {
    if (choice < 0) return spots_.find(kKindList, x, y);
    if (choice >= static_cast<int>(XKeyCurve::kinds().size())) return false;
    return spots_.find(kindLabel(XKeyCurve::kinds()[static_cast<size_t>(choice)]), x, y);
}

void CurvesPanel::kindChoice(StudioState& state, XEditModel& model, LiveShow& live) {
    // A copy, so the comparisons in the loop still use the old kind after setCurveKind has changed
    // the text.
    const std::string kind = model.curveKind(state.curve);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool open = ImGui::BeginCombo(kKindList, kindLabel(kind));
    // Marked before the early return, so that a closed list can be found too.
    spots_.mark(kKindList);
    if (!open) return;
    for (const std::string& choice : XKeyCurve::kinds()) {
        const bool chosen = ImGui::Selectable(kindLabel(choice), choice == kind);
        spots_.mark(kindLabel(choice));
        // Picking the kind the curve already has makes no edit.
        if (!chosen || choice == kind) continue;
        std::string error;
        if (model.setCurveKind(state.curve, choice, error)) {
            live.apply();
            state.redraw = state.seeked = true;
        } else {
            state.message = error;
        }
    }
    ImGui::EndCombo();
}

void CurvesPanel::draw(StudioState& state, XEditModel& model, LiveShow& live) {
    spots_.clear();
    // A newly selected effect brings up the curve its modifiers follow.
    if (state.effect != followed_) {
        // Noted even when the effect uses no keyed curve. The switch happens once per selection,
        // so a curve picked by hand afterwards stays until another effect is selected.
        followed_ = state.effect;
        const std::string& used = keyedCurve(model, state.effect);
        if (!used.empty()) state.curve = used;
    }
    const XScriptText& script = model.script();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.5f);
    if (ImGui::BeginCombo("##curve", state.curve.empty() ? "(choose a curve)" : state.curve.c_str())) {
        for (int curve : script.children(script.section("Curves"))) {
            if (!XKeyCurve::isKind(script.span(curve).name)) continue;
            const int name = script.child(curve, "Name");
            if (name < 0) continue;
            const std::string text = script.value(name);
            if (ImGui::Selectable(text.c_str(), text == state.curve)) state.curve = text;
        }
        ImGui::EndCombo();
    }
    // state.curve may name a curve that is not of a keyed kind; it gets no kind list.
    if (!state.curve.empty() && XKeyCurve::isKind(model.curveKind(state.curve))) kindChoice(state, model, live);
    std::vector<XCurveKey> keys = model.keys(state.curve);
    keyScreen_.clear();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The floor of 40 leaves at least 40 - 24 = 16 pixels inside the margins, so fromScreen never
    // divides by zero, and InvisibleButton never gets an empty size.
    const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 40.0f),
                      std::max(ImGui::GetContentRegionAvail().y, 40.0f));
    // Takes the mouse for the plot: with no item here, dragging over it would move the ImGui
    // window instead.
    ImGui::InvisibleButton("curve area", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(28, 28, 32, 255));
    // The first and last key are read below, so there must be one.
    if (keys.empty()) return;
    // The view: the keys' range with a margin, at least 0 to 1 both ways.
    float x0 = std::min(0.0f, keys.front().x), x1 = std::max(1.0f, keys.back().x);
    // The view is at least 1 wide both ways, which keeps toScreen from dividing by zero. All keys
    // are searched for y, since only x is in order: keys at -0.5 and 2 give a view from -0.5 to 2.
    float y0 = 0.0f, y1 = 1.0f;
    for (const XCurveKey& k : keys) y0 = std::min(y0, k.y), y1 = std::max(y1, k.y);
    const float w = size.x - 2 * kMargin, h = size.y - 2 * kMargin;
    // Screen y grows downwards, hence the 1 - y. With w 200, h 100 and a view of 0 to 1, the point
    // (0.25, 0.75) lands 62 right of and 37 below the origin.
    auto toScreen = [&](float x, float y) {
        return ImVec2(origin.x + kMargin + (x - x0) / (x1 - x0) * w,
                      origin.y + kMargin + (1 - (y - y0) / (y1 - y0)) * h);
    };
    // The inverse of toScreen, without a clamp: a mouse outside the area gives values outside the
    // view, which is how a drag can widen it.
    auto fromScreen = [&](ImVec2 p, float& x, float& y) {
        x = x0 + (p.x - origin.x - kMargin) / w * (x1 - x0);
        y = y0 + (1 - (p.y - origin.y - kMargin) / h) * (y1 - y0);
    };
    draw->AddLine(toScreen(x0, 0), toScreen(x1, 0), IM_COL32(80, 80, 80, 255));
    draw->AddLine(toScreen(0, y0), toScreen(0, y1), IM_COL32(80, 80, 80, 255));
    XCosinusInterp* curve = shape(model, state.curve);
    ImVec2 last = toScreen(keys.front().x, keys.front().y);
    // A step shows where it steps: a column of points at least every 2 pixels.
    const int steps = std::max(64, static_cast<int>(w / 2));
    // With w at 400 there are 200 segments, with 100 the minimum of 64. Without a shape the line
    // is left out but the keys are still drawn and can be edited.
    for (int i = 1; i <= steps && curve; ++i) {
        const float x = keys.front().x + (keys.back().x - keys.front().x) * static_cast<float>(i) / steps;
        const ImVec2 p = toScreen(x, curve->GetValue(x));
        draw->AddLine(last, p, IM_COL32(230, 200, 90, 255), 2.0f);
        last = p;
    }
    // The value at the playhead, where it stands in the selected interval
    // of an effect that follows the curve: its progress, and what the curve
    // makes of it.
    atPlayhead_ = false;
    if (curve && state.layer >= 0 && state.interval >= 0 && keyedCurve(model, state.effect) == state.curve) {
        const std::vector<XIntervalText> intervals = model.intervals(state.layer);
        if (state.interval < static_cast<int>(intervals.size())) {
            const XIntervalText& it = intervals[static_cast<size_t>(state.interval)];
            // An empty interval would divide by zero. Both ends count: in an interval from 2 s to
            // 6 s, the playhead at 3 s gives 0.25 and at 6 s gives 1.
            if (it.end > it.start && state.playhead >= it.start && state.playhead <= it.end) {
                const float t = (state.playhead - it.start) / (it.end - it.start);
                const float value = curve->GetValue(t);
                atPlayhead_ = true;
                playheadT_ = t;
                playheadValue_ = value;
                draw->AddLine(toScreen(t, y0), toScreen(t, y1), IM_COL32(240, 60, 60, 200));
                draw->AddCircleFilled(toScreen(t, value), 3.0f, IM_COL32(240, 60, 60, 255));
                char text[64];
                std::snprintf(text, sizeof text, "%.2f s: %.3f -> %.3f", state.playhead, t, value);
                draw->AddText(ImVec2(origin.x + kMargin, origin.y + 2), IM_COL32(240, 120, 110, 255), text);
            }
        }
    }
    ImGuiIO& io = ImGui::GetIO();
    int hit = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        const ImVec2 p = toScreen(keys[i].x, keys[i].y);
        keyScreen_.push_back(p.x);
        keyScreen_.push_back(p.y);
        const bool near =
            std::fabs(io.MousePos.x - p.x) <= kKeyRadius + 2 && std::fabs(io.MousePos.y - p.y) <= kKeyRadius + 2;
        // Where keys overlap the last one wins, which is also the one drawn on top.
        if (near) hit = static_cast<int>(i);
        draw->AddCircleFilled(
            p, kKeyRadius,
            static_cast<int>(i) == dragging_ || near ? IM_COL32(255, 255, 255, 255) : IM_COL32(230, 200, 90, 255));
    }
    std::string error;
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && hit >= 0) {
        dragging_ = hit;
        // Paired with endStep on release; the setKey calls of one drag all run between the two.
        model.beginStep();
    }
    // Does not ask for hovered: a drag goes on, and its release is noticed, when the mouse has
    // left the area.
    if (dragging_ >= 0) {
        if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            // A press without movement writes nothing to the script.
            if (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) {
                float x, y;
                fromScreen(io.MousePos, x, y);
                // A key stays between its neighbours.
                const float lo = dragging_ > 0 ? keys[static_cast<size_t>(dragging_) - 1].x + 1e-4f : -1e9f;
                const float hi = dragging_ + 1 < static_cast<int>(keys.size())
                                     ? keys[static_cast<size_t>(dragging_) + 1].x - 1e-4f
                                     : 1e9f;
                // Between neighbours at 0.2 and 0.5 the key is held to 0.2001 to 0.4999. Because
                // the order never changes, dragging_ keeps meaning the same key from frame to
                // frame.
                x = std::clamp(x, lo, hi);
                if (model.setKey(state.curve, dragging_, {x, y}, error)) {
                    live.apply();
                    state.redraw = true;
                } else {
                    state.message = error;
                }
            }
        } else {
            model.endStep();
            dragging_ = -1;
        }
    }
    // Adding needs a spot without a key and deleting needs a key, so the two never happen in one
    // frame.
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && hit < 0) {
        float x, y;
        fromScreen(io.MousePos, x, y);
        if (model.addKey(state.curve, {x, y}, error)) {
            live.apply();
            state.redraw = true;
        } else {
            state.message = error;
        }
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hit >= 0) {
        if (model.deleteKey(state.curve, hit, error)) {
            live.apply();
            state.redraw = true;
        } else {
            state.message = error;
        }
    }
}

bool CurvesPanel::keyAt(int key, float& x, float& y) const {
    // Key k sits at 2k and 2k + 1. Two keys fill four floats: key 1 ends at index 3, while key 2
    // would need index 5 and gives false.
    if (key < 0 || 2 * static_cast<size_t>(key) + 1 >= keyScreen_.size()) return false;
    x = keyScreen_[2 * static_cast<size_t>(key)];
    y = keyScreen_[2 * static_cast<size_t>(key) + 1];
    return true;
}
