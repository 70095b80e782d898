#pragma once
// UIColorAnimator: an endless colour pulse of an image between two colours.
#include "platform/core/Core.h"
#include "platform/ui/Image.h"

class UIColorAnimator : public Behaviour {
public:
    /// Found among the children when enabled.
    Ref<Image> img;
    Color color1 = Color::white();
    Color color2 = Color::white();
    /// Seconds of each fade and of each pause (real time).
    float delaySec = 0.5f;
    /// Fades the alpha as well as the colour.
    bool UseAlpha = false;

    void OnEnable() override;

private:
    Routine Pulse();
    Routine FadeTo(Color target);
};
