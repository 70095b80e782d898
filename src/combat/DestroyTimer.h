#pragma once
// DestroyTimer: removes an effect object a few seconds after it appears (a pooled effect goes back
// to the object pool instead, ready for the next hit).
#include "platform/core/Core.h"

class DestroyTimer : public Behaviour {
public:
    /// Seconds.
    float Time = 5.0f;

    void OnEnable() override;
};
