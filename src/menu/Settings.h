#pragma once
// Settings: the options panel (menu and pause menu): sensitivities, aim assist, volumes, graphics
// quality, colour grading, frame-rate cap, brightness, bloom and language, applied to the running
// game at once and stored in the profile on save.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

class AudioMixer;
class MyCustomTab;
class PostProcess;
class SavePlayerData;

class Settings : public Behaviour {
public:
    Ref<Slider> Cam, AimIron, AimHD, Aim2X, Aim4X, SFX, MUSIC, Asist, Bright;
    /// Graphics quality, colour grading off/on, frame-rate cap, bloom off/on.
    Ref<MyCustomTab> GFQ, ColorG, FPS, KBloom;
    /// Plays the effects-volume test sound.
    Ref<AudioSource> SFXTest;
    Ref<SavePlayerData> playerData;
    /// The game's mixer, with "MusicVol" and "SFXVol" in decibels.
    AudioMixer* audioMixer = nullptr;
    float Brightness = 0.0f;
    /// The colour grading and bloom of the main camera (the same screen-effects component).
    Ref<PostProcess> colorGrading;
    Ref<PostProcess> bloom;
    /// The colour grading's exposure as the brightness slider sets it: 0.3..1.
    float Exposure = 0.5f;
    AudioClipPtr Select, OK;
    /// Language names as option texts.
    Ref<Dropdown> lagList;

    void Awake() override;
    void OnEnable() override;

    /// Run by the main menu and the pause menu: the creation steps, then LoadSettingsValues 0.2 s
    /// later (at once while the panel is hidden, where nothing could wait).
    void loadDefaultSetting();
    /// Pushes the profile's values into the controls and the game.
    void LoadSettingsValues();
    void OnFPS(int i);
    void OnGraphicsChanged(int i);
    void OnColorGChange(int i);
    void ChangeBloom(int i);
    void SetExposure(float Exp);
    /// Copies one slider into the profile: 1 Cam, 2 AimIron, 3 AimHD, 4 Aim2X, 5 Aim4X, 6 aim assist.
    void CamSensivity(int type);
    /// 1 effects, 2 music; then VolumeChange.
    void SfxAndMusic(int i);
    void ChangeBrightness();
    void VolumeChange();
    void SaveSettings();
    void OnChangeLanguage();
    void SetLang(const std::string& lang);

    /// Frames per second for a frame-rate choice: 0 → 30, 1 → 40, 2 → 60, other → 1000.
    static int FrameRateFor(int choice);
    /// Mixer level in decibels for a 0..1 volume: 10 × ln(volume + 0.001).
    static float MixerDecibels(float volume);
    /// The picture's colour multiplier for a colour-grading exposure (0.5 leaves it unchanged).
    static float ExposureMultiplier(float exposure);

private:
    void Create();
    void PlaySelect();
};
