#pragma once
// ShotFader: a fading on-screen overlay (a hit flash): each picture fades from its own colour to
// transparent while an object pulses in scale.
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Core.h"

class Image;

class ShotFader : public Behaviour {
public:
    std::vector<Ref<Image>> img;
    /// Fade per second.
    float fadeSpeed = 1.0f;
    Ref<GameObject> ScaleObj;
    /// Scale over the fade value (1 at the start of a fade, 0 at the end).
    AnimationCurve scale;
    bool StartFade = false;
    float f = 1.0f;
    float S = 1.0f;
    std::vector<Color> SColor;

    void Start() override;
    void Update() override;
    /// Starts a fade from full colour.
    void StartEffect();
};
