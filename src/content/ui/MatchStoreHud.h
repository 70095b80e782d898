#pragma once
// The match HUD's parts of the store's items: the aura charge count and timer by the "Aura" button,
// and the emote button with its panel of the dances the player owns.
#include "platform/core/Core.h"

namespace content {
/// Adds them to the match HUD canvas; the aura parts sit on the touch controls' "Aura" button.
void BuildMatchStoreHud(Transform* hud, GameObject* controls);
/// The template of one emote button (its first child carries the dance's icon).
const PrefabRef& EmoteButtonTemplate();
}  // namespace content
