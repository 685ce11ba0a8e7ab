/*
 * Draws one colour field over the options' ClearColor text. Each frame the stored hex text is
 * parsed into three floats, the picker edits those, and a change goes back as text through
 * setPath, after which `applied` is called. step_ outlives the frame and says whether an undo step
 * is open, so beginStep and endStep enclose all the frames in which the field is active.
 */
#include "OptionsPanel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ScreenSpots.h"
#include "StudioState.h"
#include "edit/XEditModel.h"
#include "script/XUtil.h"

namespace {

const char* const kClearColor = "Screen/ClearColor";

// As the options write it: six lowercase digits.
std::string hexOf(const float rgb[3]) {
    char text[8];
    // Clamped first, so a component never needs more than two digits: 0.5 becomes 127.5, rounds to
    // 128 and is written as 80.
    auto byte = [](float c) { return static_cast<unsigned>(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f)); };
    std::snprintf(text, sizeof text, "%02x%02x%02x", byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
    return text;
}

}  // namespace

void OptionsPanel::draw(StudioState& state, XEditModel& options, ScreenSpots& spots,
                        const std::function<void()>& applied) {
    const uint32_t color = XUtil::hexStringToDword(options.valueAt(kClearColor), 6);
    float rgb[3] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                    static_cast<float>(color & 0xFF) / 255.0f};
    ImGui::TextUnformatted("options.xml");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("background (ClearColor)");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::ColorEdit3("##clear", rgb, ImGuiColorEditFlags_PickerHueWheel);
    // A drag in the picker or on the numbers is one step of undo (the
    // picker's popup counts as the field while it is used).
    const bool active = ImGui::IsItemActive();
    spots.mark("colour");
    if (active && !step_) {
        options.beginStep();
        step_ = true;
    }
    if (changed) {
        const std::string hex = hexOf(rgb);
        std::string error;
        // A small drag can round to the digits already stored, and then nothing is edited or
        // applied.
        if (hex != options.valueAt(kClearColor)) {
            if (options.setPath(kClearColor, hex, error)) {
                applied();
            } else {
                state.message = "options.xml: " + error;
            }
        }
    }
    if (step_ && !active) {
        options.endStep();
        step_ = false;
    }
    ImGui::TextDisabled("the colour the picture is cleared to before each frame");
}
