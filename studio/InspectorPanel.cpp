#include "InspectorPanel.h"

#include <imgui.h>

#include <cstring>
#include <vector>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"

namespace {

// The way down from `item` to `element` as setField takes it:
// "Modifiers/LinkToRotation#1/PosEnd".
std::string pathTo(const XScriptText& script, int item, int element) {
    std::string path;
    for (int at = element; at != item && at >= 0; at = script.span(at).parent) {
        const XmlSpan& span = script.span(at);
        int index = 0;
        for (int sibling : script.children(span.parent, span.name)) {
            if (sibling == at) break;
            ++index;
        }
        const std::string step = span.name + (index > 0 ? "#" + std::to_string(index) : "");
        path = path.empty() ? step : step + "/" + path;
    }
    return path;
}

}  // namespace

void InspectorPanel::draw(StudioState& state, XEditModel& model, LiveShow& live) {
    std::string error;
    if (state.layer >= 0 && state.interval >= 0) {
        const std::vector<XIntervalText> intervals = model.intervals(state.layer);
        if (state.interval < static_cast<int>(intervals.size())) {
            XIntervalText it = intervals[static_cast<size_t>(state.interval)];
            ImGui::Text("Interval %d of layer %d", state.interval, state.layer);
            float times[2] = {it.start, it.end};
            if (ImGui::DragFloat2("start, end", times, 0.05f, 0.0f, 1e6f, "%.3f")) {
                if (model.setIntervalTimes(state.layer, state.interval, times[0], times[1], error)) {
                    live.intervalMoved(state.layer, state.interval);
                    state.redraw = true;
                } else {
                    state.message = error;
                }
            }
            state.effect = it.effect;
            ImGui::Separator();
        }
    }
    if (!state.effect.empty()) effectFields(state, model, live);
}

void InspectorPanel::effectFields(StudioState& state, XEditModel& model, LiveShow& live) {
    const XScriptText& script = model.script();
    const int item = script.item("Effects", state.effect);
    if (item < 0) return;
    ImGui::Text("Effect %s", state.effect.c_str());
    const std::vector<XmlSpan>& spans = script.spans();
    for (size_t i = static_cast<size_t>(item) + 1; i < spans.size() && spans[i].start < spans[item].end; ++i) {
        const int element = static_cast<int>(i);
        if (!script.textOnly(element) || (spans[i].name == "Name" && spans[i].parent == item)) continue;
        const std::string path = pathTo(script, item, element);
        std::strncpy(buffer_, script.value(element).c_str(), sizeof buffer_ - 1);
        buffer_[sizeof buffer_ - 1] = 0;
        ImGui::PushID(element);
        if (ImGui::InputText(path.c_str(), buffer_, sizeof buffer_, ImGuiInputTextFlags_EnterReturnsTrue)) {
            std::string error;
            if (model.setField("Effects", state.effect, path, buffer_, error)) {
                live.loadModel();
                state.redraw = state.seeked = true;
            } else {
                state.message = error;
            }
            ImGui::PopID();
            return;  // the text moved on: the rest is drawn next frame
        }
        ImGui::PopID();
    }
}
