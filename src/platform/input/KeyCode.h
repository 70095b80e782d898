#pragma once
// KeyCode: the physical keys and mouse buttons the game can ask for by code, with their names as the
// settings file spells them (SDL's key names, matched without regard to case).
#include <cstdint>
#include <optional>
#include <string_view>

enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown, CapsLock,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, BackQuote,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
    /// Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// The key with this name ("Space", "Left Shift", "W", "1", "Mouse Left"...), ignoring case;
/// nothing when the name is unknown. KeyCode::None has no name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
/// The key's name as KeyCodeFromName reads it ("" for None and Count).
std::string_view KeyCodeName(KeyCode key);
