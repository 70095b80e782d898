#pragma once
// AudioMixer: a tree of mixer groups under "Master" with named, exposed volume parameters in
// decibels (the settings screen drives "MusicVol" and "SFXVol" of the main mixer).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

class AudioMixer {
public:
    /// Quietest level: at or below it a group is silent.
    static constexpr float kSilentDb = -80.0f;
    /// Loudest level a group can be set to.
    static constexpr float kMaxDb = 20.0f;

    /// A mixer holding only its "Master" group.
    explicit AudioMixer(std::string name = "Mixer");
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The game's mixer, made on first use and kept for the whole process: Master > Music, SFX;
    /// SFX > UI, Voice. Exposes "MasterVol", "MusicVol" and "SFXVol". Sources without an output
    /// group play through its Master.
    static AudioMixer& main();

    const std::string& name() const { return name_; }
    AudioMixerGroup* master() const { return groups_.front().get(); }
    /// Adds a group under parent (Master when null). A parent from another mixer is refused with a
    /// log line (null returned); a name already used returns the existing group.
    AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    /// The group with this name or path ("SFX" or "Master/SFX"), or null.
    AudioMixerGroup* FindGroup(std::string_view nameOrPath) const;
    /// Every group whose path contains subPath, in creation order ("SFX" finds SFX, SFX/UI...).
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    /// Names the volume of a group as a parameter for SetFloat/GetFloat. Renaming an existing
    /// parameter to another group moves it.
    bool ExposeParameter(std::string name, AudioMixerGroup* group);
    /// Sets an exposed parameter in decibels (clamped to [-80, 20]). False, with a log line, for an
    /// unknown name or a value that is not a number.
    bool SetFloat(std::string_view name, float dB);
    /// Reads an exposed parameter in decibels; false (out untouched) for an unknown name.
    bool GetFloat(std::string_view name, float& out) const;
    /// Puts an exposed parameter back to 0 dB.
    bool ClearFloat(std::string_view name);

    /// 10^(dB/20); 0 at or below -80 dB and for NaN.
    static float DecibelsToLinear(float dB);
    /// 20·log10(linear), never below -80 (0 and below give -80).
    static float LinearToDecibels(float linear);

private:
    struct Parameter {
        std::string name;
        AudioMixerGroup* group;
    };
    const Parameter* FindParameter(std::string_view name) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};
