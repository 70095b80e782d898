#pragma once
// AudioSource: plays clips at its object's position. Without a sound device it still tracks
// playing and stopping over time.
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    /// Plays a clip over whatever is playing, at volumeScale times the source volume.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    /// True from Play until the clip's end (never ends when looping) or Stop.
    bool isPlaying() const;
    /// Plays a clip at a world position on a temporary source.
    static void PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume = 1.0f);

    void Awake() override;

private:
    bool playing_ = false;
    double startedAt_ = 0.0;  // unscaled time of Play
    double oneShotEnds_ = 0.0;
};
