/*
 * Lists the script's constants in a table and hands the clicked one to a FieldTable below it for
 * editing. The selection is kept as a name rather than an element index, because indexes belong to
 * one state of the text. The name is looked up again each frame, and one the script no longer
 * holds draws no fields.
 */
#include "ConstantsPanel.h"

#include <imgui.h>

#include "StudioState.h"
#include "edit/XEditModel.h"

void ConstantsPanel::draw(StudioState& state, XEditModel& model, LiveShow& live) {
    const XScriptText& script = model.script();
    const int section = script.section("Constants");
    if (section < 0) {
        ImGui::TextDisabled("the script names no constants");
        return;
    }
    // The list above, the selected one's fields below.
    ImGui::BeginChild("constants", ImVec2(0, selected_.empty() ? 0.0f : ImGui::GetContentRegionAvail().y * 0.6f), true);
    if (ImGui::BeginTable("constants", 3, ImGuiTableFlags_SizingFixedFit)) {
        for (int element : script.children(section)) {
            const int named = script.child(element, "Name");
            if (named < 0) continue;
            const int value = script.child(element, "Value");
            const std::string name = script.value(named);
            // The element, not the name, makes the row's ID, so two constants of the same name
            // stay separate widgets.
            ImGui::PushID(element);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextDisabled("%s", script.span(element).name.c_str());
            ImGui::TableNextColumn();
            if (ImGui::Selectable(name.c_str(), name == selected_, ImGuiSelectableFlags_SpanAllColumns)) {
                selected_ = name;
            }
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(value < 0 ? "" : script.value(value).c_str());
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
    fields_.beginFrame();
    if (!selected_.empty() && script.item("Constants", selected_) >= 0)
        fields_.draw("Constants", selected_, state, model, live);
}
