#pragma once
// AudioClip: PCM samples of a sound with its length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioClip {
    std::string name;
    int frequency = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved

    /// Length in seconds.
    float length() const {
        return frequency > 0 && channels > 0 ? static_cast<float>(samples.size()) / (frequency * channels) : 0.0f;
    }
};
using AudioClipPtr = std::shared_ptr<AudioClip>;
