#pragma once
// AudioClip: 16-bit PCM samples of a sound (mono or interleaved stereo) with its rate. The audio
// system uploads a clip to the sound device the first time it plays; a clip must not be changed
// while it is playing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioClip {
    std::string name;
    /// Sample frames per second.
    int frequency = 44100;
    /// 1 (mono) or 2 (stereo); only mono clips are placed in 3D.
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved

    /// Length in seconds.
    float length() const {
        return frequency > 0 && channels > 0 ? static_cast<float>(samples.size()) / (frequency * channels) : 0.0f;
    }
    /// Sample frames (samples per channel).
    int frameCount() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
    /// Null when the clip can be played, else what is wrong with it ("has no samples"...).
    const char* problem() const {
        if (channels != 1 && channels != 2) return "has a channel count other than 1 or 2";
        if (frequency < 1000 || frequency > 192000) return "has a sample rate outside 1000..192000 Hz";
        if (samples.size() < static_cast<size_t>(channels)) return "has no samples";
        return nullptr;
    }

    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->samples = std::move(samples);
        clip->channels = channels;
        clip->frequency = frequency;
        return clip;
    }
};
using AudioClipPtr = std::shared_ptr<AudioClip>;
