#pragma once
// Builders for the menu screens' widgets (sliders, input fields, drop-downs, tab groups, pictures)
// on the 1280x720 reference canvas, in the style of UiBuild's buttons and labels.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class MyCustomTab;

namespace content {
/// Menu colours shared by the screens.
struct MenuColors {
    static Color Panel() { return Color(0.07f, 0.1f, 0.16f, 0.92f); }
    static Color Frame() { return Color(0.95f, 0.62f, 0.1f, 1.0f); }
    static Color Tab() { return Color(0.2f, 0.26f, 0.36f, 1.0f); }
    static Color Disabled() { return Color(0.35f, 0.35f, 0.38f, 0.8f); }
    /// The quieter buttons: the side column, BACK.
    static Color Side() { return Color(0.2f, 0.3f, 0.45f, 1.0f); }
};

/// Gives a label a TranslatedText with this key (and the key as its text until a table loads).
void Localize(Text* label, const std::string& key);
/// A button whose caption is the text of a language key.
Button* MakeLocalizedButton(Transform* parent, const std::string& name, const std::string& key,
                            std::function<void()> onClick, Vector2 anchor, Vector2 size, Vector2 position = {0, 0});
/// A localized button in the quieter side colour with a white caption (the side column, BACK).
Button* MakeSideButton(Transform* parent, const std::string& name, const std::string& key, std::function<void()> onClick,
                       Vector2 anchor, Vector2 size, Vector2 position = {0, 0});
/// A label showing the text of a language key.
Text* MakeLocalizedText(Transform* parent, const std::string& name, const std::string& key, Vector2 anchor,
                        Vector2 size, Vector2 position = {0, 0}, int fontSize = 28);
/// A picture (or a plain rectangle of the colour when `sprite` is null).
Image* MakeImage(Transform* parent, const std::string& name, SpritePtr sprite, Vector2 anchor, Vector2 size,
                 Vector2 position = {0, 0}, Color color = Color::white());
/// A horizontal slider 0..1 with a fill and a handle.
Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position = {0, 0},
                   bool handle = true);
/// A one-line text field with a placeholder.
InputField* MakeInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                           Vector2 anchor, Vector2 size, Vector2 position = {0, 0});
/// A drop-down with a caption.
Dropdown* MakeDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                       Vector2 anchor, Vector2 size, Vector2 position = {0, 0});
/// A row of tab buttons (captions are language keys), each with a highlight frame behind its caption; `onClick(i)` on a press.
/// The returned group holds the frames (no pages).
MyCustomTab* MakeTabRow(Transform* parent, const std::string& name, const std::vector<std::string>& captions,
                        std::function<void(int)> onClick, Vector2 anchor, Vector2 buttonSize,
                        Vector2 position = {0, 0}, float gap = 8.0f, bool localized = true);
}  // namespace content
