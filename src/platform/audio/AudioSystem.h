#pragma once
// AudioSystem: the engine's sound module. It owns the sound device (OpenAL), places the listener on
// the AudioListener (or the main camera), and at the end of every frame ends finished sounds, hands
// the limited voices to the most audible playing sounds (the rest carry on silently and get a voice
// back when one frees up) and pushes gains, pitches and positions to the device.
//
// One instance lives per engine, made on first use; it opens a device only when asked (OpenDevice)
// or on the first frame of a run with a window. Headless runs never open one. Without a device
// every sound still keeps its state on the engine's unscaled clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

class AudioListener;

class AudioSystem : public EngineModule {
public:
    /// Voices used unless SetVoiceLimit says otherwise.
    static constexpr int kDefaultVoices = 64;
    /// The most voices asked of a device (OpenAL Soft gives 256 sources in all).
    static constexpr int kMaxVoices = 256;

    struct Stats {
        int sounds = 0;         // playbacks under way (playing or paused)
        int voiced = 0;         // of those, holding a voice
        int voices = 0;         // voices available
        int64_t stolen = 0;     // times a sound lost its voice to a more audible one
        int buffers = 0;        // clips uploaded to the device
    };

    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The current engine's instance, made and registered on first use; null without an engine or
    /// once it has shut down.
    static AudioSystem* Get();
    /// The current engine's instance if one was made, else null.
    static AudioSystem* Find();
    /// Makes the instance now, so that a windowed run opens its device on its first frame rather
    /// than when the first sound plays.
    static void Install() { Get(); }

    /// Opens the default sound device. Refused (false) in headless runs; false with a log line when
    /// there is no device. True when a device is open.
    bool OpenDevice();
    /// Closes the device; sounds carry on without output.
    void CloseDevice();
    bool hasDevice() const;
    /// Voices for sounds (1..256; with a device also limited by what it gives).
    void SetVoiceLimit(int voices);
    int voiceLimit() const { return voiceLimit_; }
    Stats stats() const;

    /// The transform sound is heard from this frame, or null (then the origin, looking along +z).
    Transform* listener() const;
    /// Gain of a 3D sound at `distance` metres for the rolloff settings (1 within minDistance).
    static float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);
    /// Gain of the source heard at `listenerPosition`: volume (0 when muted) × the gains of its mixer
    /// group and the groups above it × the distance fade blended by spatialBlend. One-shots are
    /// further scaled by their volumeScale; AudioListener::volume applies on top of everything.
    static float SourceGain(const AudioSource& source, const Vector3& listenerPosition);

    void EndFrame() override;
    int order() const override;

    // ---- used by AudioSource and AudioListener ----
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);
    /// Frees the playback's voice (the device stops it).
    void ReleaseVoice(AudioPlayback& pb);
    /// Brings the playback's position from its device voice (if it has one) up to `now`.
    void SyncFromVoice(AudioPlayback& pb, int64_t now);
    /// Asks the device whether the playback's voice is playing; false when it cannot tell.
    bool DeviceState(const AudioPlayback& pb, bool& playing) const;
    /// Sends a pause, resume or seek of the playback to its voice.
    void ApplyPause(const AudioPlayback& pb);
    void ApplySeek(const AudioPlayback& pb, int64_t now);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

private:
    struct Device;
    struct Voice {
        AudioSource* owner = nullptr;
        uint64_t serial = 0;
        unsigned source = 0;  // device source name (0 without a device)
    };

    explicit AudioSystem(Engine* engine);
    void RebuildVoices();
    void UnbindAll(int64_t now);
    void UpdateListener();
    void UpdateSource(AudioSource& s, int64_t now);
    void AssignVoices(int64_t now);
    void Bind(int voice, AudioSource& s, AudioPlayback& pb, int64_t now);
    void PushVoice(const Voice& v, const AudioSource& s, const AudioPlayback& pb);
    AudioPlayback* PlaybackOf(const Voice& v) const;

    Engine* engine_;
    std::unique_ptr<Device> device_;
    bool deviceTried_ = false;
    int voiceLimit_ = kDefaultVoices;
    std::vector<Voice> voices_;
    std::vector<AudioSource*> sources_;  // sources with playbacks
    std::vector<AudioListener*> listeners_;
    Ref<GameObject> cameraObject_;       // the "MainCamera" object last found
    int cameraSearchFrame_ = -1000;
    Vector3 listenerPosition_;
    int64_t stolen_ = 0;
    bool warnedListeners_ = false;
};
