/*
 * Keeps the options panel, the profile and the running game in step. Create finds the profile,
 * camera effects and mixer; LoadSettingsValues then pushes the stored values into both the
 * controls and the game. After that each handler works the other way, copying a choice into the
 * profile object and, for most of them, applying it at once. SaveSettings asks the profile to
 * store the settings, while a language choice is saved as soon as it is made.
 */
#include "menu/Settings.h"

#include <cmath>

#include "localization/LanguageManager.h"
#include "menu/MyCustomTab.h"
#include "platform/audio/AudioMixer.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/PostProcess.h"
#include "platform/render/QualitySettings.h"
#include "profile/SavePlayerData.h"

namespace {
constexpr float kReloadDelay = 0.2f;
constexpr float kMinExposure = 0.3f;
constexpr float kMaxExposure = 1.0f;
// The grading exposure of 0.5 (the first-start brightness) is the picture as rendered.
constexpr float kNeutralExposure = 0.5f;
// Keeps the logarithm finite at volume 0.
constexpr float kSilenceGuard = 0.001f;
constexpr int kUncappedFps = 1000;

// Sets a control without raising its change event, so loading does not run the handlers that write
// to the profile.
void SetSlider(const Ref<Slider>& s, float v) {
    if (s) s->SetValueWithoutNotify(v);
}

// A panel without this slider hands back the fallback, so the stored value survives.
float SliderValue(const Ref<Slider>& s, float fallback) { return s ? s->value() : fallback; }
}  // namespace

int Settings::FrameRateFor(int choice) {
    switch (choice) {
        case 0: return 30;
        case 1: return 40;
        case 2: return 60;
        default: return kUncappedFps;
    }
}

// Volume 0 gives about -69 dB, 0.5 about -7 dB and 1 almost exactly 0 dB.
float Settings::MixerDecibels(float volume) { return 10.0f * std::log(volume + kSilenceGuard); }

// Exposure 0.3 gives 0.8, 0.5 gives 1.0 and 1.0 gives 1.5.
float Settings::ExposureMultiplier(float exposure) { return exposure + (1.0f - kNeutralExposure); }

void Settings::Awake() { Create(); }

void Settings::OnEnable() {
    Create();
    LoadSettingsValues();
}

// Can run repeatedly: the profile and camera are looked up each time, while a mixer or test source
// already set is kept.
void Settings::Create() {
    GameObject* holder = GameObject::Find("PlayerData");
    playerData = holder ? holder->GetComponentInChildren<SavePlayerData>(true) : nullptr;
    if (playerData) {
        // A profile with Startup still 0 goes through START before load.
        if (playerData->Startup == 0) playerData->START();
        playerData->load();
    }
    if (Camera* cam = Camera::main()) {
        PostProcess* effects = cam->GetComponent<PostProcess>();
        // One component serves both references; its colorGrading and bloom flags are switched
        // separately.
        colorGrading = effects;
        bloom = effects;
    }
    if (!audioMixer) audioMixer = &AudioMixer::main();
    if (!SFXTest) SFXTest = GetComponent<AudioSource>();
}

void Settings::loadDefaultSetting() {
    Create();
    // The delayed call goes through LoadSettingsValues again, which repeats Create if there is no
    // profile by then.
    if (gameObject()->activeInHierarchy()) Invoke("LoadSettingsValues", [this] { LoadSettingsValues(); }, kReloadDelay);
    else LoadSettingsValues();
}

void Settings::LoadSettingsValues() {
    if (!playerData) Create();
    if (!playerData) {
        Debug::LogError("Settings: no profile on \"PlayerData\"");
        return;
    }
    SavePlayerData& p = *playerData;
    // With vertical sync on, the display's refresh would pace the frames instead of the cap set by
    // OnFPS.
    Graphics::SetVSync(false);
    SetSlider(Cam, p.Cam);
    SetSlider(AimHD, p.AimHD);
    SetSlider(Aim2X, p.Aim2X);
    SetSlider(Aim4X, p.Aim4X);
    SetSlider(AimIron, p.AimIron);
    SetSlider(Asist, p.AimAsist);
    SetSlider(SFX, p.SFX);
    SetSlider(MUSIC, p.MUSIC);
    Brightness = p.Brightness;
    QualitySettings::SetQualityLevel(p.GraphicsQuility);
    if (colorGrading) colorGrading->colorGrading = p.ColorGrading == 1;
    const std::string language = p.GetLanguage();
    SetLang(language);
    if (lagList) {
        // The language is matched by its option text; if no option matches, the dropdown keeps its
        // current entry.
        for (size_t i = 0; i < lagList->options.size(); ++i)
            if (lagList->options[i].text == language) lagList->SetValueWithoutNotify(static_cast<int>(i));
    }
    // Applied without the selection sound: nothing was chosen here.
    const AudioClipPtr sound = Select;
    // PlaySelect does nothing without a clip, which silences OnFPS, SetExposure and ChangeBloom
    // below. A return added before the clip is put back would leave the panel mute.
    Select = nullptr;
    OnFPS(p.FPS);
    VolumeChange();
    if (GFQ) GFQ->clicked(p.GraphicsQuility);
    if (ColorG) ColorG->clicked(p.ColorGrading);
    if (FPS) FPS->clicked(p.FPS);
    if (KBloom) KBloom->clicked(p.Bloom);
    SetSlider(Bright, Brightness);
    // Brightness doubles as the exposure; SetExposure limits what is applied, not the stored
    // Brightness.
    SetExposure(Brightness);
    ChangeBloom(p.Bloom);
    Select = sound;
}

void Settings::PlaySelect() {
    if (SFXTest && Select) SFXTest->PlayOneShot(Select);
}

void Settings::OnFPS(int i) {
    PlaySelect();
    // The cap is derived from the choice, but the profile keeps the choice index, which the FPS
    // tab also needs on loading.
    Graphics::SetTargetFrameRate(FrameRateFor(i));
    if (playerData) playerData->FPS = i;
}

void Settings::OnGraphicsChanged(int i) {
    PlaySelect();
    QualitySettings::SetQualityLevel(i);
    if (playerData) playerData->GraphicsQuility = i;
}

void Settings::OnColorGChange(int i) {
    PlaySelect();
    if (playerData) playerData->ColorGrading = i;
    if (colorGrading) colorGrading->colorGrading = i == 1;
}

void Settings::ChangeBloom(int i) {
    PlaySelect();
    if (bloom) bloom->bloom = i == 1;
    if (playerData) playerData->Bloom = i;
}

void Settings::SetExposure(float Exp) {
    PlaySelect();
    // Limits the value to 0.3..1, so 0.1 becomes 0.3 and 1.4 becomes 1.
    Exposure = Exp <= kMinExposure ? kMinExposure : Mathf::Min(Exp, kMaxExposure);
    if (colorGrading) colorGrading->exposure = ExposureMultiplier(Exposure);
}

// Only the profile object changes here; nothing is stored until SaveSettings.
void Settings::CamSensivity(int type) {
    if (!playerData) return;
    SavePlayerData& p = *playerData;
    switch (type) {
        case 1: p.Cam = SliderValue(Cam, p.Cam); break;
        case 2: p.AimIron = SliderValue(AimIron, p.AimIron); break;
        case 3: p.AimHD = SliderValue(AimHD, p.AimHD); break;
        case 4: p.Aim2X = SliderValue(Aim2X, p.Aim2X); break;
        case 5: p.Aim4X = SliderValue(Aim4X, p.Aim4X); break;
        case 6: p.AimAsist = SliderValue(Asist, p.AimAsist); break;
        default: break;
    }
}

// The slider is copied first because VolumeChange reads both volumes from the profile, not from
// the sliders.
void Settings::SfxAndMusic(int i) {
    if (playerData) {
        if (i == 2) playerData->MUSIC = SliderValue(MUSIC, playerData->MUSIC);
        if (i == 1) {
            playerData->SFX = SliderValue(SFX, playerData->SFX);
            if (SFXTest) SFXTest->Play();
        }
    }
    VolumeChange();
}

void Settings::VolumeChange() {
    if (!audioMixer || !playerData) return;
    audioMixer->SetFloat("MusicVol", MixerDecibels(playerData->MUSIC));
    audioMixer->SetFloat("SFXVol", MixerDecibels(playerData->SFX));
}

// Records the slider without touching the picture; the exposure follows when SetExposure runs, as
// it does in SaveSettings.
void Settings::ChangeBrightness() {
    Brightness = SliderValue(Bright, Brightness);
    if (playerData) playerData->Brightness = Brightness;
}

void Settings::SaveSettings() {
    if (playerData) playerData->SaveSetting();
    Debug::Log("Saved");
    SetExposure(Brightness);
    if (SFXTest && OK) SFXTest->PlayOneShot(OK);
}

void Settings::OnChangeLanguage() {
    // An empty option list has no entry to index, so it is ruled out before the lookup.
    if (!lagList || lagList->options.empty()) return;
    const std::string language = lagList->options[static_cast<size_t>(lagList->value())].text;
    SetLang(language);
    if (playerData) playerData->SaveLanguage(language);
    else PlayerPrefs::SetString("LANG", language);
    PlayerPrefs::Save();
}

void Settings::SetLang(const std::string& lang) {
    if (LanguageManager::instance) LanguageManager::instance->SelectLanguage(lang);
}
