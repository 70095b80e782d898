#pragma once
// ApplySavedSettings: at the start of a scene, puts the player's stored settings into effect
// through a (hidden) settings panel, so that a match opens with the chosen brightness, colour
// grading, bloom, quality, frame cap and volumes.
#include "platform/core/Core.h"

class Settings;

class ApplySavedSettings : public Behaviour {
public:
    Ref<Settings> settings;

    void Start() override;
};
