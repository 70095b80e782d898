/*
 * Builds and searches a tree of volume groups and maps parameter names onto the groups' decibel
 * volumes. The groups sit in one flat list in creation order, and each points up to its parent, so
 * lookups are linear scans in which the earliest match wins. SetFloat and ClearFloat both end in
 * the group's SetVolumeDb, which does the clamping.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/core/Log.h"

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    // Master must go in before any other group, because master() returns the front of the list.
    // Plain new is used since the group's constructor is private and make_unique could not reach
    // it.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, "Master", nullptr)));
}

AudioMixer& AudioMixer::main() {
    static AudioMixer* mixer = [] {
        // Allocated once and not deleted, so group pointers held by sources stay valid during
        // static destruction.
        auto* m = new AudioMixer("Main");
        AudioMixerGroup* music = m->AddGroup("Music");
        AudioMixerGroup* sfx = m->AddGroup("SFX");
        m->AddGroup("UI", sfx);
        m->AddGroup("Voice", sfx);
        m->ExposeParameter("MasterVol", m->master());
        m->ExposeParameter("MusicVol", music);
        m->ExposeParameter("SFXVol", sfx);
        return m;
    }();
    return *mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    if (!parent) parent = master();
    if (parent->audioMixer() != this) {
        Debug::LogWarning("AudioMixer '", name_, "': parent group '", parent->name(), "' of '", name,
                          "' belongs to another mixer; group not added");
        return nullptr;
    }
    // Names are unique across the whole mixer, not per parent: asking for an existing name under
    // another parent returns the group where it already sits.
    for (const auto& g : groups_)
        if (g->name() == name) return g.get();
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, std::move(name), parent)));
    return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view nameOrPath) const {
    // A slash makes the text a full path from Master: "SFX/UI" finds nothing where "Master/SFX/UI"
    // does.
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (const auto& g : groups_)
        if (isPath ? g->path() == nameOrPath : g->name() == nameOrPath) return g.get();
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (const auto& g : groups_)
        if (g->path().find(subPath) != std::string::npos) out.push_back(g.get());
    return out;
}

bool AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
    if (!group || group->audioMixer() != this) {
        Debug::LogWarning("AudioMixer '", name_, "': parameter \"", name, "\" needs a group of this mixer");
        return false;
    }
    for (auto& p : parameters_)
        if (p.name == name) {
            p.group = group;
            return true;
        }
    parameters_.push_back({std::move(name), group});
    return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    const Parameter* p = FindParameter(name);
    if (!p) {
        Debug::LogWarning("AudioMixer '", name_, "': no exposed parameter \"", name, "\"");
        return false;
    }
    if (std::isnan(dB)) {
        Debug::LogWarning("AudioMixer '", name_, "': \"", name, "\" set to ", dB, " dB, not a number; kept ",
                          p->group->volumeDb(), " dB");
        return false;
    }
    p->group->SetVolumeDb(dB);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    out = p->group->volumeDb();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    p->group->SetVolumeDb(0.0f);
    return true;
}

float AudioMixer::DecibelsToLinear(float dB) {
    // The negated comparison also catches NaN. As an example of the formula, -20 dB gives 10^-1 =
    // 0.1.
    if (!(dB > kSilentDb)) return 0.0f;
    return std::pow(10.0f, dB / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
    if (!(linear > 0.0f)) return kSilentDb;
    // 0.5 gives about -6.02 dB; 0.00001 would give -100 dB and is raised to -80.
    return std::max(kSilentDb, 20.0f * std::log10(linear));
}
