#pragma once
// Templates (prefabs) of the match scenes.
#include "platform/core/Core.h"

namespace content {
/// The bot: an inactive "Enemy" on layer Enemy carrying the bot controller.
const PrefabRef& BotTemplate();
/// One row of the kill feed (inactive).
const PrefabRef& KillFeedRowTemplate();
}  // namespace content
