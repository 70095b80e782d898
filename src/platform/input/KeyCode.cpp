/*
 * Translates between key codes and the names used for them in settings text, in both directions,
 * from one constant table. Each lookup walks the table from the top and stops at the first match,
 * so row order is part of the behaviour. Nothing is cached or changed at run time. Reading ignores
 * case, while writing gives the exact spelling stored in the table.
 */
#include "platform/input/KeyCode.h"

#include <array>

namespace {

// One row pairs a key with one spelling. A key may have several rows, and the topmost is the one
// shown to the player.
struct KeyName {
    KeyCode key;
    // Views a string literal, which lives as long as the program, so KeyCodeName can hand it out
    // without copying.
    std::string_view name;
};

// SDL's key names; the mouse buttons have names of our own. The first entry for a key is its name,
// later ones are accepted aliases.
constexpr KeyName kNames[] = {
    {KeyCode::A, "A"}, {KeyCode::B, "B"}, {KeyCode::C, "C"}, {KeyCode::D, "D"}, {KeyCode::E, "E"},
    {KeyCode::F, "F"}, {KeyCode::G, "G"}, {KeyCode::H, "H"}, {KeyCode::I, "I"}, {KeyCode::J, "J"},
    {KeyCode::K, "K"}, {KeyCode::L, "L"}, {KeyCode::M, "M"}, {KeyCode::N, "N"}, {KeyCode::O, "O"},
    {KeyCode::P, "P"}, {KeyCode::Q, "Q"}, {KeyCode::R, "R"}, {KeyCode::S, "S"}, {KeyCode::T, "T"},
    {KeyCode::U, "U"}, {KeyCode::V, "V"}, {KeyCode::W, "W"}, {KeyCode::X, "X"}, {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::Alpha0, "0"}, {KeyCode::Alpha1, "1"}, {KeyCode::Alpha2, "2"}, {KeyCode::Alpha3, "3"},
    {KeyCode::Alpha4, "4"}, {KeyCode::Alpha5, "5"}, {KeyCode::Alpha6, "6"}, {KeyCode::Alpha7, "7"},
    {KeyCode::Alpha8, "8"}, {KeyCode::Alpha9, "9"},
    {KeyCode::Space, "Space"}, {KeyCode::Return, "Return"}, {KeyCode::Return, "Enter"},
    {KeyCode::Escape, "Escape"}, {KeyCode::Tab, "Tab"}, {KeyCode::Backspace, "Backspace"},
    {KeyCode::Delete, "Delete"}, {KeyCode::Insert, "Insert"}, {KeyCode::Home, "Home"}, {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"}, {KeyCode::PageDown, "PageDown"}, {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::UpArrow, "Up"}, {KeyCode::DownArrow, "Down"}, {KeyCode::LeftArrow, "Left"},
    {KeyCode::RightArrow, "Right"},
    {KeyCode::LeftShift, "Left Shift"}, {KeyCode::RightShift, "Right Shift"},
    {KeyCode::LeftControl, "Left Ctrl"}, {KeyCode::RightControl, "Right Ctrl"},
    {KeyCode::LeftAlt, "Left Alt"}, {KeyCode::RightAlt, "Right Alt"},
    {KeyCode::LeftCommand, "Left GUI"}, {KeyCode::RightCommand, "Right GUI"},
    {KeyCode::Minus, "-"}, {KeyCode::Equals, "="}, {KeyCode::LeftBracket, "["}, {KeyCode::RightBracket, "]"},
    {KeyCode::Backslash, "\\"}, {KeyCode::Semicolon, ";"}, {KeyCode::Quote, "'"}, {KeyCode::Comma, ","},
    {KeyCode::Period, "."}, {KeyCode::Slash, "/"}, {KeyCode::BackQuote, "`"},
    {KeyCode::F1, "F1"}, {KeyCode::F2, "F2"}, {KeyCode::F3, "F3"}, {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"}, {KeyCode::F6, "F6"}, {KeyCode::F7, "F7"}, {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"}, {KeyCode::F10, "F10"}, {KeyCode::F11, "F11"}, {KeyCode::F12, "F12"},
    {KeyCode::Keypad0, "Keypad 0"}, {KeyCode::Keypad1, "Keypad 1"}, {KeyCode::Keypad2, "Keypad 2"},
    {KeyCode::Keypad3, "Keypad 3"}, {KeyCode::Keypad4, "Keypad 4"}, {KeyCode::Keypad5, "Keypad 5"},
    {KeyCode::Keypad6, "Keypad 6"}, {KeyCode::Keypad7, "Keypad 7"}, {KeyCode::Keypad8, "Keypad 8"},
    {KeyCode::Keypad9, "Keypad 9"}, {KeyCode::KeypadEnter, "Keypad Enter"}, {KeyCode::KeypadPlus, "Keypad +"},
    {KeyCode::KeypadMinus, "Keypad -"}, {KeyCode::KeypadMultiply, "Keypad *"},
    {KeyCode::KeypadDivide, "Keypad /"}, {KeyCode::KeypadPeriod, "Keypad ."},
    {KeyCode::Mouse0, "Mouse Left"}, {KeyCode::Mouse1, "Mouse Right"}, {KeyCode::Mouse2, "Mouse Middle"},
    {KeyCode::Mouse3, "Mouse X1"}, {KeyCode::Mouse4, "Mouse X2"},
};

// Folds ASCII letters only and ignores the locale, so digits and punctuation such as "[" compare
// as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Unequal lengths can't match, and this check also keeps b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// Takes aliases too: "enter" passes over the "Return" row, matches "Enter" and gives
// KeyCode::Return. Spaces count, so "LeftShift" doesn't match "Left Shift".
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (const KeyName& k : kNames)
        if (SameIgnoringCase(k.name, name)) return k.key;
    return std::nullopt;
}

// Return gives "Return", not "Enter", because its row comes first; putting an alias above the main
// name would change what is displayed.
std::string_view KeyCodeName(KeyCode key) {
    for (const KeyName& k : kNames)
        if (k.key == key) return k.name;
    // Reached by codes that have no row, such as None and Count.
    return {};
}
