// The browser's names of keys count as the same scancodes the desktop's
// window gives, so that the player's keys work alike in both.
#include <gtest/gtest.h>

#include "quenda/Input.h"
#include "web/DomKeys.h"

namespace {

TEST(DomKeys, TheBrowsersKeyNamesAreTheDesktopsScancodes) {
    // The cases sit at the edges of each run of keys. Zero comes after nine, so Digit0 is 39 where
    // Digit1 is 30, and Numpad0 is 98, just past Numpad9 at 97. F13 is 104 and not 58 + 12 = 70,
    // so one offset from F1 cannot serve the whole row.
    const struct {
        const char* code;
        int scancode;
    } cases[] = {
        {"KeyA", quenda::kKeyA},           {"KeyZ", quenda::kKeyZ},
        {"Digit1", 30},                    {"Digit0", 39},
        {"F1", 58},                        {"F11", 68},
        {"F12", 69},                       {"F13", 104},
        {"Escape", quenda::kKeyEscape},    {"Space", quenda::kKeySpace},
        {"ArrowLeft", quenda::kKeyLeft},   {"ArrowRight", quenda::kKeyRight},
        {"ArrowUp", quenda::kKeyUp},       {"ArrowDown", quenda::kKeyDown},
        {"PageUp", quenda::kKeyPageUp},    {"PageDown", quenda::kKeyPageDown},
        {"Home", quenda::kKeyHome},        {"End", quenda::kKeyEnd},
        {"Enter", quenda::kKeyReturn},     {"Backspace", quenda::kKeyBackspace},
        {"ShiftLeft", quenda::kKeyLeftShift}, {"ShiftRight", quenda::kKeyRightShift},
        {"ControlRight", quenda::kKeyRightCtrl}, {"AltLeft", quenda::kKeyLeftAlt},
        {"Numpad0", 98},                   {"Numpad9", 97},
        {"Delete", quenda::kKeyDelete},    {"Insert", quenda::kKeyInsert},
    };
    for (const auto& c : cases) EXPECT_EQ(quenda::scancodeOfDomCode(c.code), c.scancode) << c.code;
}

TEST(DomKeys, NamesOfNoKnownKeyAreNone) {
    // Near misses: a prefix with nothing after it, a letter in the wrong case, numbers just out of
    // range. Reading only the start of a name would take F1x for F1 and Digit10 for Digit1.
    for (const char* code : {"", "Key", "KeyAA", "Keya", "Digit", "Digit10", "F0", "F25", "F1x", "Numpad", "Unidentified"}) {
        EXPECT_EQ(quenda::scancodeOfDomCode(code), 0) << code;
    }
    EXPECT_EQ(quenda::scancodeOfDomCode(nullptr), 0);
}

}  // namespace
