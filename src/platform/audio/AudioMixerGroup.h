#pragma once
// AudioMixerGroup: one bus of an AudioMixer (Master, Music, SFX...). Sources routed to a group are
// scaled by the gains of the group and of every group above it.
#include <string>

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& name() const { return name_; }
    /// The group this one feeds; null for Master.
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    /// Names from Master down to this group, joined by '/' ("Master/SFX/UI").
    std::string path() const;

    /// Volume of this group alone in decibels: 0 leaves sound unchanged, -80 or below is silent.
    float volumeDb() const { return volumeDb_; }
    /// Sets the volume, clamped to [-80, 20] dB; a value that is not a number is logged and ignored.
    void SetVolumeDb(float dB);
    /// Linear gain of this group alone (10^(dB/20), 0 at -80 dB).
    float linearGain() const;
    /// Product of the linear gains of this group and all its ancestors.
    float gain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent)
        : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

    AudioMixer* mixer_;
    std::string name_;
    AudioMixerGroup* parent_;
    float volumeDb_ = 0.0f;
};
