#pragma once
// PauseMenu: the in-match pause panel. "Pause" stops the game's time; resuming applies the graphics
// quality of the profile to the terrain, the water and the physics step; exiting goes back to the
// start-up scene.
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class SavePlayerData;
class TerrainRenderer;
class WaterRenderer;

class PauseMenu : public Behaviour {
public:
    /// What one graphics-quality level sets.
    struct QualityLevel {
        float detailDensity;
        float fixedStep;       // seconds
        float baseMapDistance; // metres
        float pixelError;
        int water;             // 0 simple, 1 reflective, 2 refractive
    };

    /// The pause panel.
    Ref<GameObject> thisObject;
    /// The water surface and the terrain (found at start when not set; either may be missing).
    Ref<WaterRenderer> water;
    Ref<TerrainRenderer> terrain;
    /// Found at start by the object name "PlayerData".
    Ref<SavePlayerData> playerData;
    /// The settings screen, when the scene has one.
    Ref<GameObject> settings;
    bool PAUSE = false;
    /// Shows the quality in force while the panel is up (optional).
    Ref<Text> qualityLabel;
    /// Names of the quality levels 0 to 4.
    static const char* QualityName(int graphicsQuality);

    void Start() override;
    void Update() override;

    void OnResume();
    void OnExit();
    /// Applies the profile's graphics quality (see QualityFor).
    void ApplyQuality();
    /// The quality table: levels 0 to 3, and 4 or more.
    static QualityLevel QualityFor(int graphicsQuality);
    /// The terrain's level-of-detail distances for a height-map pixel error (8 keeps the full ones).
    static float LodShareFor(float pixelError);

private:
    float terrainLod_[3] = {160.0f, 360.0f, 720.0f};
};
