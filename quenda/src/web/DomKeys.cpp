/*
 * Finds the USB scancode for a browser key name. Letters, digits, number pad digits from 1 and
 * function keys are worked out from the end of the name, since their scancodes run in sequence.
 * What matches none of these is searched for in a table, and a name not found there gives 0, as
 * null does.
 */
#include "web/DomKeys.h"

#include <cstring>

namespace quenda {
namespace {

struct Named {
    const char* code;
    int scancode;
};

// The keys that are not a letter, a digit or a function key.
const Named kNamed[] = {
    {"Enter", 40},        {"Escape", 41},       {"Backspace", 42},    {"Tab", 43},
    {"Space", 44},        {"Minus", 45},        {"Equal", 46},        {"BracketLeft", 47},
    {"BracketRight", 48}, {"Backslash", 49},    {"Semicolon", 51},    {"Quote", 52},
    {"Backquote", 53},    {"Comma", 54},        {"Period", 55},       {"Slash", 56},
    {"CapsLock", 57},     {"PrintScreen", 70},  {"ScrollLock", 71},   {"Pause", 72},
    {"Insert", 73},       {"Home", 74},         {"PageUp", 75},       {"Delete", 76},
    {"End", 77},          {"PageDown", 78},     {"ArrowRight", 79},   {"ArrowLeft", 80},
    {"ArrowDown", 81},    {"ArrowUp", 82},      {"NumLock", 83},      {"NumpadDivide", 84},
    {"NumpadMultiply", 85}, {"NumpadSubtract", 86}, {"NumpadAdd", 87}, {"NumpadEnter", 88},
    {"Numpad0", 98},      {"NumpadDecimal", 99}, {"IntlBackslash", 100}, {"ContextMenu", 101},
    {"ControlLeft", 224}, {"ShiftLeft", 225},   {"AltLeft", 226},     {"MetaLeft", 227},
    {"ControlRight", 228}, {"ShiftRight", 229}, {"AltRight", 230},    {"MetaRight", 231},
};

// The digits of a name's end, 0 to 99; -1 when it has none or more.
int number(const char* digits) {
    // A bare "F" arrives here as an empty string and is refused.
    if (!digits[0] || std::strlen(digits) > 2) return -1;
    int n = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

}  // namespace

int scancodeOfDomCode(const char* code) {
    if (!code) return 0;
    // The tests run left to right, so code[4] is read only once code[3] is known to be a letter.
    // "KeyC" gives 4 + 2 = 6.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
        return 4 + (code[3] - 'A');
    }
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0') {
        // Zero comes after nine in USB order: "Digit1" is 30, "Digit9" is 38, "Digit0" is 39.
        return code[5] == '0' ? 39 : 30 + (code[5] - '1');
    }
    // "Numpad0" has its scancode after "Numpad9" (97), so it is left to the table, as are names
    // such as "NumpadAdd".
    if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '1' && code[6] <= '9' && code[7] == '\0') {
        return 89 + (code[6] - '1');
    }
    if (code[0] == 'F') {
        const int f = number(code + 1);
        // The function keys lie in two runs: "F12" gives 69, "F13" gives 104.
        if (f >= 1 && f <= 12) return 58 + (f - 1);
        if (f >= 13 && f <= 24) return 104 + (f - 13);
    }
    for (const Named& key : kNamed) {
        if (std::strcmp(key.code, code) == 0) return key.scancode;
    }
    return 0;
}

}  // namespace quenda
