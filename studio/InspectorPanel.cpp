/*
 * Turns the selection in StudioState into fields that can be edited. A selected interval comes
 * first: its times are shown and its effect is copied into state.effect, so the effect's own
 * fields and then those of its modifiers follow the interval. With no interval selected, the
 * effect already in state.effect is shown.
 */
#include "InspectorPanel.h"

#include <imgui.h>

#include <vector>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"

void InspectorPanel::draw(StudioState& state, XEditModel& model, LiveShow& live) {
    std::string error;
    bool timesActive = false;
    if (state.layer >= 0 && state.interval >= 0) {
        const std::vector<XIntervalText> intervals = model.intervals(state.layer);
        // The selection is only a number and can outlast its interval, for instance after an undo,
        // so it is checked against the list as it stands now.
        if (state.interval < static_cast<int>(intervals.size())) {
            XIntervalText it = intervals[static_cast<size_t>(state.interval)];
            ImGui::Text("Interval %d of layer %d", state.interval, state.layer);
            float times[2] = {it.start, it.end};
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted("start, end");
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-FLT_MIN);
            const bool dragged = ImGui::DragFloat2("##times", times, 0.05f, 0.0f, 1e6f, "%.3f");
            // A drag of the numbers is one step of undo, as a drag of the bar.
            timesActive = ImGui::IsItemActive();
            // timesStep_ remembers across frames that the step is open, so beginStep() runs once
            // per drag and has one endStep() to match it.
            if (timesActive && !timesStep_) {
                model.beginStep();
                timesStep_ = true;
            }
            if (dragged) {
                if (model.setIntervalTimes(state.layer, state.interval, times[0], times[1], error)) {
                    live.apply();
                    state.redraw = true;
                } else {
                    state.message = error;
                }
            }
            // Copied on each frame while an interval is selected, so whoever wants another effect
            // shown must clear the layer or the interval as well.
            state.effect = it.effect;
            ImGui::Separator();
        }
    }
    // Ends the step once the numbers are let go, or gone with the selection.
    if (timesStep_ && !timesActive) {
        model.endStep();
        timesStep_ = false;
    }
    fields_.beginFrame();
    if (state.effect.empty()) return;
    const XScriptText& script = model.script();
    const int effect = script.item("Effects", state.effect);
    if (effect < 0) return;
    ImGui::Text("Effect %s", state.effect.c_str());
    fields_.draw("Effects", state.effect, state, model, live, {std::string(), "Modifiers"});
    // Each modifier under a heading of its own, its fields alone.
    std::vector<std::string> modifiers;
    // The paths are gathered before any fields are drawn, because drawing them can edit the
    // script, and a path does not depend on element numbers.
    for (int list : script.children(effect, "Modifiers")) {
        for (int modifier : script.children(list)) modifiers.push_back(FieldTable::pathTo(script, effect, modifier));
    }
    for (const std::string& path : modifiers) {
        // "Modifiers/LinkToHFov#1" gives the heading "LinkToHFov#1"; a path without a slash would
        // be used whole, since npos + 1 is 0.
        const std::string kind = path.substr(path.rfind('/') + 1);
        ImGui::PushID(path.c_str());
        if (ImGui::CollapsingHeader(kind.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            fields_.draw("Effects", state.effect, state, model, live, {path, std::string()});
        }
        ImGui::PopID();
    }
}
