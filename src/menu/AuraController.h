#pragma once
// AuraController: the aura effect the player sets off with the "Aura" button while charges last;
// it plays for AuraTime seconds, showing the time left and the charges in the HUD.
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SkinLoader;
class ParticleSystem;
class SavePlayerData;

class AuraController : public Behaviour {
public:
    /// Aura variants, each carrying a particle system.
    Ref<SkinLoader> auraSkins;
    /// Seconds an aura plays.
    float AuraTime = 10.0f;
    Ref<Image> auraTimer;
    Ref<Text> countText;
    bool inMenu = false;
    bool isPlaying = false;
    /// Charges left.
    int Count = 5;
    float timeStart = 0.0f;

    void Start() override;
    void Update() override;
    /// Plays the current variant's particles (variant 1 when none is chosen).
    void Play();
    void Stop();
    /// Store preview: shows variant v and plays it.
    void SetAura(int v);

private:
    ParticleSystem* ParticlesOf(int variant) const;
    Ref<ParticleSystem> current_;
    Ref<SavePlayerData> profile_;
};
