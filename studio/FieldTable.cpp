/*
 * Shows the text fields of one script item as a table of names and values, each value with the
 * widget its element name calls for. A field is known by its path below the item, which pathTo
 * builds and the model's setField takes back, so nothing depends on element indexes after an edit.
 * Problems are matched to fields by file and line. An accepted edit is applied to the live show,
 * and any attempt ends the table for that frame, because spans and indexes hold only for the text
 * they were read from. A row for adding a field follows the table.
 */
#include "FieldTable.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "LiveShow.h"
#include "StudioState.h"
#include "edit/XEditModel.h"
#include "show/Show.h"

namespace {

// A show folder holds a few hundred files; past this the list stops.
constexpr size_t kMostFiles = 5000;

const ImU32 kProblem = IM_COL32(240, 110, 90, 255);

}  // namespace

// Walks up from the element and puts each step in front. Among siblings of one name the first has
// no suffix and later ones count from 1, so the second Key inside Keys becomes Keys/Key#1.
std::string FieldTable::pathTo(const XScriptText& script, int item, int element) {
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

// Compares the element's own name, not its path, and exactly: a name not listed here gets a plain
// text box.
FieldTable::Kind FieldTable::kindOf(const std::string& field) {
    // The fields the loader reads as a resource's name.
    static const char* const kResources[] = {"Resource",  "Object",    "Texture", "Texture1", "Texture2",
                                             "Texture1D", "Texture2D", "Light",   "Path",     "Atractor"};
    for (const char* name : kResources) {
        if (field == name) return Kind::Resource;
    }
    if (field == "Curve") return Kind::Curve;
    if (field == "FileName") return Kind::File;
    return Kind::Text;
}

// Keeps the script's order and any repeated names; elements without a Name are left out, as there
// is nothing to refer to them by.
std::vector<std::string> FieldTable::names(const XScriptText& script, const char* section) {
    std::vector<std::string> out;
    for (int element : script.children(script.section(section))) {
        const int named = script.child(element, "Name");
        if (named >= 0) out.push_back(script.value(named));
    }
    return out;
}

void FieldTable::listFiles(const std::string& folder, char separator) {
    files_.clear();
    namespace fs = std::filesystem;
    // With an error code the filesystem calls do not throw: a folder that cannot be opened just
    // gives an empty list.
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         it != end && files_.size() < kMostFiles; it.increment(error)) {
        if (error) break;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            // Must come before the iterator moves on, or it would go down into the hidden folder.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error) || name.back() == '~') continue;
        std::string relative = it->path().lexically_relative(folder).generic_string();
        // Written the way the script writes its paths: with a backslash as separator, tex/a.png
        // becomes tex\a.png and can match the current value.
        if (separator != '/') std::replace(relative.begin(), relative.end(), '/', separator);
        files_.push_back(relative);
    }
    // Directories are read in no set order. Past the limit the list holds the first files met, not
    // the first by name.
    std::sort(files_.begin(), files_.end());
}

// The line, counted from 1, on which the element starts.
int FieldTable::lineOf(const XScriptText& script, int element) {
    const std::string& text = script.text();
    const size_t at = std::min(script.span(element).start, text.size());
    // Offsets belong to one text, so a new revision counts from the top again. The size test keeps
    // the saved offset inside the text for the iterators below.
    if (countedRevision_ != script.revision() || countedAt_ > text.size()) {
        countedRevision_ = script.revision();
        countedAt_ = 0;
        countedLine_ = 1;
    }
    // From where the last count stopped, either way: a frame goes through
    // one item's fields, so the count moves by a few lines.
    if (at >= countedAt_) {
        countedLine_ += static_cast<int>(
            std::count(text.begin() + static_cast<long>(countedAt_), text.begin() + static_cast<long>(at), '\n'));
    } else {
        countedLine_ -= static_cast<int>(
            std::count(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(countedAt_), '\n'));
    }
    countedAt_ = at;
    return countedLine_;
}

// Fills `chosen` and returns true only in the frame of a pick. The current value is shown as plain
// text, so one that names nothing in the section still appears.
bool FieldTable::choose(const XScriptText& script, const char* section, const std::string& value, std::string& chosen) {
    bool picked = false;
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!ImGui::BeginCombo("##value", value.c_str(), ImGuiComboFlags_HeightLarge)) return false;
    // Read while the list is open only: a closed list costs nothing.
    const std::vector<std::string> all = names(script, section);
    for (const std::string& name : all) {
        if (ImGui::Selectable(name.c_str(), name == value)) {
            chosen = name;
            picked = true;
        }
    }
    if (all.empty()) ImGui::TextDisabled("nothing to choose");
    ImGui::EndCombo();
    return picked;
}

void FieldTable::draw(const std::string& section, const std::string& item, StudioState& state, XEditModel& model,
                      LiveShow& live, const Part& part) {
    const XScriptText& script = model.script();
    const int owner = script.item(section, item);
    if (owner < 0) return;
    // The slash makes the prefix end at a whole step: Key/ takes Key/Time but neither Keys/Time
    // nor Key#1/Time.
    const std::string within = part.within.empty() ? std::string() : part.within + "/";
    // Each part's widgets are its own, however many tables a panel draws.
    ImGui::PushID(within.c_str());
    // Pops the ID on every way out, the early return below included, and only after addition() has
    // drawn under it.
    struct PopId {
        ~PopId() { ImGui::PopID(); }
    } popId;
    const Show& show = live.show();
    const std::string scriptFile = show.source().displayPath(ShowSource::kScript);
    const ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("fields", 2, flags)) return;
    // The names as long as they are; the values take the rest.
    ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    const std::vector<XmlSpan>& spans = script.spans();
    for (size_t i = static_cast<size_t>(owner) + 1; i < spans.size() && spans[i].start < spans[owner].end; ++i) {
        const int element = static_cast<int>(i);
        // Elements that hold others have no value to edit. Only the item's own Name is hidden; a
        // Name deeper inside is shown.
        if (!script.textOnly(element) || (spans[i].name == "Name" && spans[i].parent == owner)) continue;
        const std::string path = pathTo(script, owner, element);
        if (path.compare(0, within.size(), within) != 0) continue;
        // Together with the next test this drops the part and all below it: `without` Keys hides
        // Keys and Keys/Key/Time, but not Keys#1.
        if (!part.without.empty() && path.compare(0, part.without.size() + 1, part.without + "/") == 0) continue;
        if (!part.without.empty() && path == part.without) continue;
        const std::string value = script.value(element);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(path.c_str() + within.size());
        ImGui::TableSetColumnIndex(1);
        // Every row's widget is labelled ##value, so the element's index has to tell them apart.
        ImGui::PushID(element);
        std::string chosen;
        bool changed = false;
        switch (kindOf(spans[i].name)) {
            case Kind::Resource:
                changed = choose(script, "Resources", value, chosen);
                break;
            case Kind::Curve:
                changed = choose(script, "Curves", value, chosen);
                break;
            case Kind::File:
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (ImGui::BeginCombo("##value", value.c_str(), ImGuiComboFlags_HeightLarge)) {
                    // Read when the list opens: files come and go.
                    if (ImGui::IsWindowAppearing()) {
                        // Follows the separator of the current value; a value without a slash gets
                        // backslashes. One list serves all file fields, as it is read anew for
                        // whichever one opens.
                        listFiles(show.source().path(), value.find('/') != std::string::npos ? '/' : '\\');
                    }
                    for (const std::string& file : files_) {
                        if (ImGui::Selectable(file.c_str(), file == value)) chosen = file, changed = true;
                    }
                    ImGui::EndCombo();
                }
                break;
            case Kind::Text:
                // Refilled from the script each frame. ImGui holds the text being typed itself, so
                // only Enter hands it over, and leaving the box without Enter drops it.
                std::strncpy(buffer_, value.c_str(), sizeof buffer_ - 1);
                // strncpy writes no terminator when the value fills the whole count.
                buffer_[sizeof buffer_ - 1] = 0;
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (ImGui::InputText("##value", buffer_, sizeof buffer_, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    chosen = buffer_;
                    changed = true;
                }
                break;
        }
        const int line = lineOf(script, element);
        for (const XProblem& problem : state.problems->all()) {
            // Matched by line, so fields that start on the same line show the same problems.
            if (problem.line != line || problem.file != scriptFile) continue;
            ImGui::PushStyleColor(ImGuiCol_Text, kProblem);
            ImGui::TextWrapped("%s", problem.text.c_str());
            ++problemsShown_;
            ImGui::PopStyleColor();
        }
        // Popped before the edit, whose break would otherwise leave the ID on the stack.
        ImGui::PopID();
        if (changed) {
            std::string error;
            if (model.setField(section, item, path, chosen, error)) {
                live.apply();
                state.redraw = state.seeked = true;
            } else {
                state.message = error;
            }
            break;  // the text moved on: the rest is drawn next frame
        }
    }
    ImGui::EndTable();
    addition(section, item, within, state, model, live);
}

// The half-typed field is kept under `within`, so each part of a panel has its own. The new field
// goes to `within` plus the typed name: Keys/ and Time make Keys/Time.
void FieldTable::addition(const std::string& section, const std::string& item, const std::string& within,
                          StudioState& state, XEditModel& model, LiveShow& live) {
    // A field the item has not written yet (a new resource's FileName), by
    // its name; check says so when the name is none its reader knows.
    NewField& added = newFields_[within];
    ImGui::PushID(within.c_str());
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.4f);
    ImGui::InputTextWithHint("##newField", "new field", added.name, sizeof added.name);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
    ImGui::InputTextWithHint("##newValue", "value", added.value, sizeof added.value);
    ImGui::SameLine();
    const bool pressed = ImGui::Button("Add field");
    ImGui::PopID();
    if (!pressed) return;
    std::string error;
    if (!added.name[0]) {
        state.message = "a field needs a name";
    } else if (model.setField(section, item, within + added.name, added.value, error)) {
        // Cleared only on success, so a refused name or value stays in the boxes to be corrected.
        added.name[0] = added.value[0] = 0;
        live.apply();
        state.redraw = state.seeked = true;
    } else {
        state.message = error;
    }
}
