// The voice pool: with more sounds than voices, the quietest (then the oldest) go without a voice
// and get one back when they become audible again.
#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

constexpr double kDt = 1.0 / 60.0;

class VoicePoolTest : public AudioTest {
protected:
    std::vector<AudioSource*> sources;

    /// Looping 3D sources at x = 1, 2, ... metres from the listener.
    void Spread(int count) {
        const AudioClipPtr clip = Tone(1.0f);
        for (int i = 0; i < count; ++i) {
            AudioSource* s = Source(clip, {static_cast<float>(i + 1), 0, 0});
            s->spatialBlend = 1.0f;
            s->loop = true;
            s->Play();
            sources.push_back(s);
        }
    }
    int VoicedAmong(int first, int last) const {
        int n = 0;
        for (int i = first; i <= last; ++i) n += sources[i]->hasVoice() ? 1 : 0;
        return n;
    }
};

TEST_F(VoicePoolTest, NearestSoundsGetTheVoices) {
    sys->SetVoiceLimit(4);
    Spread(10);
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().voices, 4);
    EXPECT_EQ(sys->stats().voiced, 4);
    EXPECT_EQ(sys->stats().sounds, 10);
    EXPECT_EQ(VoicedAmong(0, 3), 4);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());  // the rest carry on silently

    // The listener walks to the far end: the far sources take the voices over.
    listener->transform()->SetPosition({10, 0, 0});
    engine.RunFrame(kDt);
    EXPECT_EQ(VoicedAmong(6, 9), 4);
    EXPECT_EQ(sys->stats().stolen, 4);

    // Freed voices go to the waiting sounds.
    for (int i = 6; i < 10; ++i) sources[i]->Stop();
    engine.RunFrame(kDt);
    EXPECT_EQ(VoicedAmong(2, 5), 4);
}

TEST_F(VoicePoolTest, EqualSoundsKeepTheNewest) {
    sys->SetVoiceLimit(3);
    const AudioClipPtr clip = Tone(2.0f);
    for (int i = 0; i < 4; ++i) {
        sources.push_back(Source(clip));
        sources.back()->Play();
        engine.RunFrame(kDt);
    }
    EXPECT_FALSE(sources[0]->hasVoice());
    EXPECT_EQ(VoicedAmong(1, 3), 3);
    EXPECT_EQ(sys->stats().stolen, 1);
}

TEST_F(VoicePoolTest, ALostVoiceComesBackOnlyToAClearlyLouderSound) {
    sys->SetVoiceLimit(1);
    AudioSource* a = Source(Tone(2.0f), {}, "a");
    a->Play();
    engine.RunFrame(kDt);
    AudioSource* b = Source(Tone(2.0f), {}, "b");
    b->Play();  // as loud and newer: takes the voice
    engine.RunFrame(kDt);
    EXPECT_TRUE(b->hasVoice());
    b->volume = 0.9f;  // a is now a little louder, not enough to take the voice back
    engine.RunFrames(3, kDt);
    EXPECT_TRUE(b->hasVoice());
    EXPECT_EQ(sys->stats().stolen, 1);
    b->volume = 0.5f;
    engine.RunFrame(kDt);
    EXPECT_TRUE(a->hasVoice());
    EXPECT_EQ(sys->stats().stolen, 2);
}

TEST_F(VoicePoolTest, PriorityOutranksLoudnessAndPausedSoundsGoLast) {
    sys->SetVoiceLimit(2);
    Spread(3);
    AudioSource* music = Source(Tone(3.0f), {}, "music");
    music->priority = 0;
    music->volume = 0.05f;
    music->Play();
    engine.RunFrame(kDt);
    EXPECT_TRUE(music->hasVoice());
    EXPECT_EQ(VoicedAmong(0, 2), 1);

    music->Pause();
    engine.RunFrame(kDt);
    EXPECT_FALSE(music->hasVoice());
    EXPECT_EQ(VoicedAmong(0, 1), 2);
    music->UnPause();
    engine.RunFrame(kDt);
    EXPECT_TRUE(music->hasVoice());
}

TEST_F(VoicePoolTest, ManySourcesWithOneShots) {
    sys->SetVoiceLimit(16);
    const AudioClipPtr shot = Tone(0.2f, "shot");
    std::vector<AudioSource*> bots;
    for (int i = 0; i < 300; ++i) {
        AudioSource* s = Source(nullptr, {static_cast<float>(i % 30) * 3, 0, static_cast<float>(i / 30) * 3});
        s->spatialBlend = 1.0f;
        bots.push_back(s);
    }
    for (int frame = 0; frame < 60; ++frame) {
        for (int i = frame % 7; i < 300; i += 7) bots[i]->PlayOneShot(shot);
        engine.RunFrame(kDt);
        ASSERT_LE(sys->stats().voiced, 16);
    }
    EXPECT_EQ(sys->stats().voiced, 16);
    EXPECT_GT(sys->stats().sounds, 16);
    engine.RunFor(0.5, kDt);
    EXPECT_EQ(sys->stats().sounds, 0);
    EXPECT_EQ(sys->stats().voiced, 0);
}

TEST_F(VoicePoolTest, VoiceLimitIsClamped) {
    LogCapture cap;
    sys->SetVoiceLimit(0);
    EXPECT_EQ(sys->voiceLimit(), 1);
    sys->SetVoiceLimit(100000);
    EXPECT_EQ(sys->voiceLimit(), AudioSystem::kMaxVoices);
    EXPECT_EQ(cap.Count("voice limit"), 2);
}

TEST_F(VoicePoolTest, TheMainCameraHearsWithoutAListener) {
    Object::Destroy(listener->gameObject());
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->listener(), nullptr);
    GameObject* cam = GameObject::Create("camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({9, 0, 0});
    engine.RunFor(1.0, kDt);  // found within a few frames
    ASSERT_NE(sys->listener(), nullptr);
    EXPECT_EQ(sys->listener(), cam->transform());

    sys->SetVoiceLimit(1);
    Spread(10);
    for (AudioSource* s : sources) s->minDistance = 0.1f;
    engine.RunFrame(kDt);
    EXPECT_TRUE(sources[8]->hasVoice());  // the one at x = 9

    auto* l = GameObject::Create("ears")->AddComponent<AudioListener>();
    EXPECT_EQ(sys->listener(), l->transform());
}

}  // namespace
