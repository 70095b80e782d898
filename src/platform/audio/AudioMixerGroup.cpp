/*
 * Works out a group's path and loudness by walking the parent links up to Master; volumes are
 * stored in decibels and turned into linear factors on each query.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

std::string AudioMixerGroup::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void AudioMixerGroup::SetVolumeDb(float dB) {
    if (std::isnan(dB)) {
        Debug::LogWarning("AudioMixerGroup '", path(), "': volume ", dB, " dB is not a number; kept ", volumeDb_,
                          " dB");
        return;
    }
    volumeDb_ = std::clamp(dB, AudioMixer::kSilentDb, AudioMixer::kMaxDb);
}

float AudioMixerGroup::linearGain() const { return AudioMixer::DecibelsToLinear(volumeDb_); }

float AudioMixerGroup::gain() const {
    float g = 1.0f;
    // A group at -20 dB under a parent at -20 dB, with Master at 0, gives 0.1 * 0.1 * 1 = 0.01.
    for (const AudioMixerGroup* group = this; group; group = group->parent_) g *= group->linearGain();
    return g;
}
