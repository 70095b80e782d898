#pragma once
// The character templates of the outfit code: each of the 25 character models with its attach
// points (SkinData), its outfit pieces (SkinManager) and, for the menu's screens, the store items of
// its outfit pieces.
#include <vector>

#include "platform/core/Core.h"

namespace content {
/// Template of character `characterId` ("Skin<id>"). `forMatch` (a bot's model) adds the body-part hit
/// colliders and leaves out the store items.
const PrefabRef& SkinTemplate(int characterId, bool forMatch);
/// All 25 templates in character order.
std::vector<PrefabRef> SkinTemplates(bool forMatch);
}  // namespace content
