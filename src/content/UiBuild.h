#pragma once
// Small helpers the scene builders use to lay out interface objects.
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace content {
/// A child object carrying a Text with the given content.
Text* MakeText(Transform* parent, const std::string& name, const std::string& text);
/// A child object carrying a Button that calls `onClick`, with a caption.
Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption,
                   std::function<void()> onClick);
/// A child object that groups others (a panel).
GameObject* MakePanel(Transform* parent, const std::string& name, bool active);
/// The "PlayerData" object with the profile component.
void AddPlayerData(Scene& scene);
}  // namespace content
