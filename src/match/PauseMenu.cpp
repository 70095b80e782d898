/*
 * Runs the pause panel and turns the profile's quality level into engine settings. Start loads the
 * profile, then lets the settings screen read it, and records the terrain's full distances.
 * Pausing sets the time scale to 0, and both ways out, OnResume and OnExit, set it back to 1.
 * Quality is applied on resume, so a level changed during the pause takes effect then.
 */
#include "match/PauseMenu.h"

#include <cmath>

#include "platform/input/Controls.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/WaterRenderer.h"
#include "menu/Settings.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr int kStartupScene = 0;
constexpr float kFinestPixelError = 8.0f;
}  // namespace

PauseMenu::QualityLevel PauseMenu::QualityFor(int q) {
    switch (q) {
        case 0: return {0.0f, 0.04f, 30.0f, 200.0f, 0};
        case 1: return {0.5f, 0.03f, 50.0f, 100.0f, 0};
        case 2: return {1.0f, 0.02f, 150.0f, 30.0f, 0};
        case 3: return {1.0f, 0.02f, 180.0f, 8.0f, 1};
        // Levels of 4 and above get refractive water; a negative level gets the simple one with
        // the same distances.
        default: return {1.0f, 0.02f, 180.0f, 8.0f, q < 0 ? 0 : 2};
    }
}

const char* PauseMenu::QualityName(int q) {
    static const char* const names[] = {"LOW", "MEDIUM", "HIGH", "VERY HIGH", "ULTRA"};
    // Out-of-range levels are clamped, so 7 reads as "ULTRA" and the index stays inside the table.
    return names[Mathf::Clamp(q, 0, 4)];
}

float PauseMenu::LodShareFor(float pixelError) {
    // A bigger allowed error switches to the coarse levels sooner: 8 → 1, 30 → 0.52, 200 → 0.2.
    return Mathf::Clamp(std::sqrt(kFinestPixelError / Mathf::Max(pixelError, 1.0f)), 0.1f, 1.0f);
}

void PauseMenu::Start() {
    if (GameObject* go = GameObject::Find("PlayerData")) playerData = go->GetComponent<SavePlayerData>();
    if (thisObject) thisObject->SetActive(false);
    // Must come before the settings screen below, which reads the profile's values.
    if (playerData && !playerData->isLoaded()) playerData->load();
    if (settings) {
        // The settings screen shows (and puts into effect) the profile's values.
        if (auto* screen = settings->GetComponent<Settings>()) screen->loadDefaultSetting();
        settings->SetActive(false);
    }
    if (!water) water = Object::FindObjectOfType<WaterRenderer>();
    if (!terrain) terrain = Object::FindObjectOfType<TerrainRenderer>();
    // The terrain's own distances are those of the finest setting.
    if (terrain)
        for (int k = 0; k < 3; ++k) terrainLod_[k] = terrain->lodDistances[k];
}

void PauseMenu::Update() {
    if (!PAUSE && Controls::GetButtonUp("Pause")) {
        if (thisObject) thisObject->SetActive(true);
        if (qualityLabel)
            qualityLabel->SetText(std::string("GRAPHICS: ") + QualityName(playerData ? playerData->GraphicsQuility : 0));
        Time::SetTimeScale(0.0f);
        Debug::Log("pause: paused");
    }
}

void PauseMenu::OnResume() {
    PAUSE = false;
    if (thisObject) thisObject->SetActive(false);
    Time::SetTimeScale(1.0f);
    ApplyQuality();
    Debug::Log("pause: resumed");
}

void PauseMenu::OnExit() {
    // Undoes the pause before leaving, so the scene to come does not inherit stopped time.
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene(kStartupScene);
}

void PauseMenu::ApplyQuality() {
    // Without a profile the lowest level applies.
    const int q = playerData ? playerData->GraphicsQuility : 0;
    const QualityLevel level = QualityFor(q);
    // A step of 0.04 means 25 physics steps per second of game time, 0.02 means 50.
    Time::SetFixedDeltaTime(level.fixedStep);
    if (terrain) {
        const float share = LodShareFor(level.pixelError);
        // Scaling starts from the recorded distances, not the current ones, so repeated calls do
        // not shrink them further. At level 0 the share is 0.2, turning 160 into 32.
        for (int k = 0; k < 3; ++k) terrain->lodDistances[k] = terrainLod_[k] * share;
    }
    if (water) water->quality = static_cast<WaterQuality>(level.water);
}
