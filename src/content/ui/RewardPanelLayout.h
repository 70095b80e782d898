#pragma once
// The match-end reward panel: what the kills, the victory and the ending advert paid, their total and
// the kill count, each on a labelled line, and the way back to the lobby.
#include "platform/core/Core.h"

class GameController;
class RewerdMsg;

namespace content {
/// Builds the hidden "RewardPanel" with its RewerdMsg under `canvas`; LOBBY calls the controller.
RewerdMsg* BuildRewardPanelLayout(Transform* canvas, GameController* gc);
}  // namespace content
