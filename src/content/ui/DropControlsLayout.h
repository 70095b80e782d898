#pragma once
// The touch controls of the drop phase: a stick to steer the fall, the look pad, and the jump and
// open-parachute buttons (both press "Jump"), under the HUD in the hidden object "PerachuteRIG".
#include "platform/core/Core.h"

namespace content {

struct DropControls {
    GameObject* root = nullptr;        // "PerachuteRIG", hidden
    GameObject* jumpButton = nullptr;  // "JumpButton", hidden
    GameObject* openButton = nullptr;  // "OpenButton", hidden
};

DropControls BuildDropControls(Transform* hud);

}  // namespace content
