/*
 * Lists the script's named resources and lets one be added, renamed, removed or edited. The choice
 * is kept as a name in selected_, not as an element number, so it still holds after an edit moves
 * elements about. The model makes each change or refuses it with an error, and applied() then
 * carries it to the picture or shows the error; name_ and newName_ are just the text being typed.
 */
#include "ResourcesPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"
#include "resources/ResourceFactory.h"

// The common end of adding, renaming and removing. A refused edit leaves the show alone and only
// sets the message.
void ResourcesPanel::applied(bool made, const std::string& done, const std::string& error, StudioState& state,
                             LiveShow& live) {
    state.message = made ? done : error;
    if (!made) return;
    live.apply();
    // seeked is set besides redraw so that Studio::drawShow() catches the show up to the playhead
    // before it draws, instead of drawing over the state from before the edit.
    state.redraw = state.seeked = true;
}

void ResourcesPanel::addition(StudioState& state, XEditModel& model, LiveShow& live) {
    // Filled the first time the registry has any kinds; while it is empty the line is not drawn
    // and the next frame asks again.
    if (kinds_.empty()) {
        kinds_ = ResourceFactory::Instance().RegisteredIds();
        std::sort(kinds_.begin(), kinds_.end());
    }
    if (kinds_.empty()) return;
    // Keeps the index inside the list: with 3 kinds, a kind_ of 5 becomes 2.
    kind_ = std::min(kind_, static_cast<int>(kinds_.size()) - 1);
    ImGui::SetNextItemWidth(120);
    if (ImGui::BeginCombo("##kind", kinds_[static_cast<size_t>(kind_)].c_str())) {
        for (size_t k = 0; k < kinds_.size(); ++k) {
            if (ImGui::Selectable(kinds_[k].c_str(), static_cast<int>(k) == kind_)) kind_ = static_cast<int>(k);
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    ImGui::InputTextWithHint("##new", "name", newName_, sizeof newName_);
    ImGui::SameLine();
    if (ImGui::Button("Add")) {
        std::string error;
        const std::string& kind = kinds_[static_cast<size_t>(kind_)];
        const bool made = model.addResource(kind, newName_, error);
        applied(made, "added the " + kind + " \"" + std::string(newName_) + "\": set its fields below", error, state,
                live);
        if (made) {
            // The new resource becomes the selected one, so its fields open below at once. The
            // typed name is cleared only on success; after a refusal it stays to be corrected.
            selected_ = newName_;
            std::strncpy(name_, newName_, sizeof name_ - 1);
            newName_[0] = 0;
        }
    }
}

void ResourcesPanel::draw(StudioState& state, XEditModel& model, LiveShow& live) {
    const XScriptText& script = model.script();
    addition(state, model, live);
    if (!selected_.empty()) {
        ImGui::SetNextItemWidth(180);
        ImGui::InputText("##name", name_, sizeof name_);
        ImGui::SameLine();
        if (ImGui::Button("Rename")) {
            std::string error;
            const bool made = model.renameResource(selected_, name_, error);
            applied(made, "renamed \"" + selected_ + "\" to \"" + name_ + "\" and what refers to it", error, state,
                    live);
            // The selection follows the new name, or the panel would go on looking for the old
            // one.
            if (made) selected_ = name_;
        }
        ImGui::SameLine();
        if (ImGui::Button("Remove")) {
            std::string error;
            const bool made = model.deleteResource(selected_, error);
            applied(made, "removed \"" + selected_ + "\"", error, state, live);
            if (made) selected_.clear();
        }
    }
    ImGui::Separator();
    // The list above, the selected one's fields below.
    ImGui::BeginChild("resources", ImVec2(0, selected_.empty() ? 0.0f : ImGui::GetContentRegionAvail().y * 0.45f),
                      true);
    for (int element : script.children(script.section("Resources"))) {
        const int named = script.child(element, "Name");
        // An element without a Name cannot be held in selected_, so it is not listed.
        if (named < 0) continue;
        const std::string name = script.value(named);
        const std::string label = script.span(element).name + "  " + name;
        // The element number keeps two rows with the same label apart for ImGui.
        ImGui::PushID(element);
        if (ImGui::Selectable(label.c_str(), name == selected_)) {
            selected_ = name;
            // strncpy writes no terminator when the name fills the space, so the last byte is set
            // by hand; a longer name is cut to 127 characters.
            std::strncpy(name_, name.c_str(), sizeof name_ - 1);
            name_[sizeof name_ - 1] = 0;
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    fields_.beginFrame();
    // An undo can take the selected resource away. The name is kept, so the fields return if a
    // redo brings it back.
    if (!selected_.empty() && script.item("Resources", selected_) >= 0)
        fields_.draw("Resources", selected_, state, model, live);
}
