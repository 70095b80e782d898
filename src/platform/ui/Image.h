#pragma once
// Image: a sprite drawn in the interface, tinted by a colour, optionally filled partly.
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/ui/Sprite.h"

class Image : public Behaviour {
public:
    SpritePtr sprite;
    Color color = Color::white();
    /// 0..1 share of the image drawn when filled.
    float fillAmount = 1.0f;
};
