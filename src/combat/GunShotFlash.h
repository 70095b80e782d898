#pragma once
// GunShotFlash: the muzzle flash: shows one variant at random when switched on, and goes out
// again after a moment.
#include <vector>

#include "platform/core/Core.h"

class GunShotFlash : public Behaviour {
public:
    /// Flash variants (children).
    std::vector<Ref<GameObject>> flash;

    void OnEnable() override;

    /// Seconds the flash stays lit.
    static constexpr float kFlashTime = 0.04f;
};
