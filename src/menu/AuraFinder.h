#pragma once
// AuraFinder: marks the match HUD's aura charge label and timer for the player's aura.
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AuraFinder : public Behaviour {
public:
    Ref<Text> auraText;
    Ref<Image> auraTimer;
};
