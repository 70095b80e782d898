#pragma once
// Shared pieces of the audio tests: an engine with a listener at the origin and tone clips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"

namespace audiotest {

/// A mono sine of the given length at 22050 Hz.
inline AudioClipPtr Tone(float seconds, std::string name = "tone", float hz = 440.0f) {
    const int n = static_cast<int>(std::lround(seconds * 22050));
    std::vector<int16_t> pcm(n);
    for (int i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(8000.0 * std::sin(6.283185307 * hz * i / 22050.0));
    return AudioClip::Create(std::move(name), std::move(pcm), 1, 22050);
}

class AudioTest : public testing::Test {
protected:
    Engine engine;
    AudioSystem* sys = nullptr;
    AudioListener* listener = nullptr;

    void SetUp() override {
        sys = AudioSystem::Get();
        ASSERT_NE(sys, nullptr);
        listener = GameObject::Create("listener")->AddComponent<AudioListener>();
    }

    AudioSource* Source(const AudioClipPtr& clip, Vector3 position = Vector3::zero(), const char* name = "source") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
};

}  // namespace audiotest
