#pragma once
// Templates (prefabs) of the match scenes.
#include "platform/core/Core.h"

namespace content {
/// The bot: an inactive "Enemy" on layer Enemy: body (kinematic until its drop) and capsule, the bot
/// animator with root motion, the character model (body-part colliders tagged "Enemy"), the
/// loot-noticing trigger sphere "TriggerSphare", the navigation agent on child "AI", the bot
/// controller with its sounds, the swim controller, the slope controller and the ground landing.
const PrefabRef& BotTemplate();
/// One row of the kill feed (inactive).
const PrefabRef& KillFeedRowTemplate();
}  // namespace content
