#pragma once
// Small helpers the scene builders use to lay out interface objects on the 1280x720 reference canvas.
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace content {
/// A screen canvas scaled from the 1280x720 reference.
GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortOrder = 0);
/// A child label. `anchor` is a point of the parent (fractions), `size` and `position` in reference
/// pixels from that point.
Text* MakeText(Transform* parent, const std::string& name, const std::string& text,
               Vector2 anchor = {0.5f, 0.5f}, Vector2 size = {400.0f, 48.0f}, Vector2 position = {0.0f, 0.0f},
               int fontSize = 28);
/// A child button with a background and a caption, calling `onClick` when pressed.
Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption,
                   std::function<void()> onClick, Vector2 anchor = {0.5f, 0.5f}, Vector2 size = {220.0f, 64.0f},
                   Vector2 position = {0.0f, 0.0f});
/// A child panel filling its parent (inset by `inset` reference pixels), with an optional backdrop.
GameObject* MakePanel(Transform* parent, const std::string& name, bool active, float inset = 0.0f,
                      Color backdrop = Color::clear());
/// The "PlayerData" object with the profile component.
void AddPlayerData(Scene& scene);
}  // namespace content
