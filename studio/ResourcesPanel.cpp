#include "ResourcesPanel.h"

#include <imgui.h>

#include <cstring>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"

void ResourcesPanel::draw(StudioState& state, XEditModel& model, LiveShow& live) {
    const XScriptText& script = model.script();
    if (!selected_.empty()) {
        ImGui::SetNextItemWidth(180);
        ImGui::InputText("##name", name_, sizeof name_);
        ImGui::SameLine();
        if (ImGui::Button("Rename")) {
            std::string error;
            if (model.renameResource(selected_, name_, error)) {
                state.message = "renamed \"" + selected_ + "\" to \"" + name_ + "\" and what refers to it";
                selected_ = name_;
                live.loadModel();
                state.redraw = state.seeked = true;
            } else {
                state.message = error;
            }
        }
        ImGui::Separator();
    }
    // The list above, the selected one's fields below.
    ImGui::BeginChild("resources", ImVec2(0, selected_.empty() ? 0.0f : ImGui::GetContentRegionAvail().y * 0.45f),
                      true);
    for (int element : script.children(script.section("Resources"))) {
        const int named = script.child(element, "Name");
        if (named < 0) continue;
        const std::string name = script.value(named);
        const std::string label = script.span(element).name + "  " + name;
        ImGui::PushID(element);
        if (ImGui::Selectable(label.c_str(), name == selected_)) {
            selected_ = name;
            std::strncpy(name_, name.c_str(), sizeof name_ - 1);
            name_[sizeof name_ - 1] = 0;
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (!selected_.empty()) fields_.draw("Resources", selected_, state, model, live);
}
