#pragma once
// AudioListener: marks the object sound is heard from (put it on the camera or the player). Without
// an enabled one, the object tagged "MainCamera" hears.
#include "platform/core/Behaviour.h"

class AudioListener : public Behaviour {
public:
    /// Overall output volume 0..1 for every sound (NaN is logged and replaced by 1).
    static inline float volume = 1.0f;

    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
};
