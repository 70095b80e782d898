#pragma once
// Templates (prefabs) of the match scenes.
#include "platform/core/Core.h"

namespace content {
/// The bot: an inactive "Enemy" on layer Enemy: kinematic body and capsule, the bot animator, the
/// character model (body-part colliders tagged "Enemy"), the loot-noticing trigger sphere
/// "TriggerSphare", the navigation agent on child "AI", and the bot controller.
const PrefabRef& BotTemplate();
/// One row of the kill feed (inactive).
const PrefabRef& KillFeedRowTemplate();
}  // namespace content
