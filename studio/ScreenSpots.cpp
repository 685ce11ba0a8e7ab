/*
 * Notes the last drawn item's centre, dropping any beyond the table's kMost entries.
 */
#include "ScreenSpots.h"

#include <imgui.h>

void ScreenSpots::mark(const char* label) {
    if (count_ == kMost) return;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    spots_[count_++] = {label, (min.x + max.x) / 2, (min.y + max.y) / 2};
}
