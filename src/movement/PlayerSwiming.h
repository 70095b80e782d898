#pragma once
// PlayerSwiming: takes over in deep water: keeps the player floating, swims along the stick,
// holsters the weapon and moves the camera out; gives everything back on leaving the water.
#include "movement/GenericBehaviour.h"
#include "platform/audio/AudioClip.h"

class AudioSource;
class ThirdPersonOrbitCam;

class PlayerSwiming : public GenericBehaviour {
public:
    /// The water surface ("WaterMain", found at start when not set).
    Ref<Transform> water;
    /// Swimming speed factor: metres per second = Speed x physics step length at full stick.
    float Speed = 190.0f;
    /// The weapon slot drawn before entering the water (0: none).
    int OldWeaponID = 0;
    Ref<AudioSource> audio1;
    AudioClipPtr splashWater;
    AudioClipPtr swiming;
    Ref<ThirdPersonOrbitCam> cam;
    /// In deep water now.
    bool InWater = false;

    void Start() override;
    void FixedUpdate() override;

    /// Every physics step in deep water: the swim sound follows the stick; on entering, the splash,
    /// the swimming layer, no root motion and the camera further out.
    void OnWater();
    /// Once on leaving the water: everything OnWater changed is given back and the weapon drawn again.
    void OffWater();
};
