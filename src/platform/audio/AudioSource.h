#pragma once
// AudioSource: plays clips at its object's position. The audio system gives the sounds of the
// most audible sources the device's voices each frame; the others (and every sound when there is
// no device) carry on silently, so playing, stopping and positions behave the same either way.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayback.h"
#include "platform/core/Behaviour.h"

class AudioMixerGroup;
class AudioSystem;

/// How a 3D source fades with distance.
enum class AudioRolloffMode {
    Logarithmic,  // full up to minDistance, then minDistance / distance; constant beyond maxDistance
    Linear,       // full up to minDistance, falling in a straight line to silence at maxDistance
};

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    /// 0..1 (clamped when played); NaN is logged and replaced by 1.
    float volume = 1.0f;
    /// Playback speed factor, clamped to [0.01, 3]; NaN is logged and replaced by 1.
    float pitch = 1.0f;
    bool loop = false;
    /// Plays the clip whenever the component becomes enabled.
    bool playOnAwake = false;
    /// Silences the source while it keeps playing.
    bool mute = false;
    /// 0: plain 2D sound (no distance fade, centred); 1: fully 3D. In between the distance fade is
    /// blended; panning follows the source's position from 0.5 up.
    float spatialBlend = 0.0f;
    /// Metres within which the sound is at full volume.
    float minDistance = 1.0f;
    /// Metres where the fade ends (silence for Linear, the last level for Logarithmic).
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// Mixer group the sound goes through; null plays through the main mixer's Master.
    AudioMixerGroup* outputAudioMixerGroup = nullptr;
    /// 0 (most important) .. 256; more important sounds keep their voices when voices run short.
    int priority = 128;

    ~AudioSource() override;

    /// Plays the clip from the start (or from SetTime's position); a paused source resumes instead.
    void Play();
    /// Stops the clip and every one-shot; the position goes back to 0.
    void Stop();
    /// Holds the clip and the one-shots where they are (isPlaying turns false); Play or UnPause resume.
    void Pause();
    void UnPause();
    /// Plays a clip over whatever is playing, at volumeScale times the source volume. Several
    /// one-shots overlap; past 12 at once the oldest is cut.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    /// True from Play until the clip's end (never ends when looping), Stop or Pause, and while any
    /// one-shot is sounding.
    bool isPlaying() const;
    /// Playback position of the clip in seconds (0 when stopped, unless set).
    float time() const;
    /// Moves the clip's playback (or the start of the next Play) to `seconds`, clamped to the clip.
    void SetTime(float seconds);
    /// Whether one of its sounds has an output voice right now (false without one, or when it lost
    /// its voice to more audible sounds).
    bool hasVoice() const;
    /// Plays a clip at a world position on a temporary 3D source, whose object is destroyed once the
    /// clip has played.
    static void PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    bool CheckPlayable(const AudioClipPtr& c, const char* call);
    /// Replaces unusable settings (NaN...) with safe ones, logging each fix.
    void SanitizeSettings();
    AudioPlayback* mainPlayback();
    const AudioPlayback* mainPlayback() const;
    bool Sounding(const AudioPlayback& pb) const;
    void ReleasePlayback(AudioPlayback& pb);
    void Track();

    std::vector<AudioPlayback> playbacks_;  // the clip's playback first when there is one
    double pendingTime_ = 0.0;              // start position of the next Play
    bool tracked_ = false;                  // listed by the audio system
    bool ownsObject_ = false;               // PlayClipAtPoint: destroy the object when done
    bool warnedInactive_ = false;
};
