// Sources through OpenAL's null device (no sound card needed): the device decides when sounds end,
// voices map to device sources, and clips are uploaded once.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

constexpr double kDt = 1.0 / 60.0;

class DeviceTest : public AudioTest {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);  // must precede the first OpenAL call of the process
        AudioTest::SetUp();
        engine.SetHeadless(false);
        ASSERT_TRUE(sys->OpenDevice());
    }

    /// Runs frames while waiting in real time until `done` or `seconds` of wall-clock time pass.
    template <class Fn>
    bool WaitFor(Fn done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            engine.RunFrame(0.01);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(DeviceTest, TheDeviceDecidesWhenASoundEnds) {
    EXPECT_TRUE(sys->hasDevice());
    AudioSource* s = Source(Tone(0.5f));
    s->Play();
    engine.RunFrame(kDt);
    ASSERT_TRUE(s->hasVoice());
    EXPECT_TRUE(s->isPlaying());
    // Simulated engine time runs far ahead of the device, which plays in real time.
    engine.RunFor(3.0, 0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(WaitFor([&] { return !s->isPlaying(); }, 5.0));
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().sounds, 0);
    EXPECT_EQ(sys->stats().voiced, 0);
}

TEST_F(DeviceTest, LoopPauseAndStopThroughTheDevice) {
    AudioSource* s = Source(Tone(0.1f));
    s->loop = true;
    s->Play();
    engine.RunFrame(kDt);
    ASSERT_TRUE(s->hasVoice());
    // Several rounds of the clip in real time.
    EXPECT_FALSE(WaitFor([&] { return !s->isPlaying(); }, 0.35));

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    const float held = s->time();
    EXPECT_GE(held, 0.0f);
    EXPECT_LT(held, 0.1f);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    engine.RunFrame(kDt);
    EXPECT_FLOAT_EQ(s->time(), held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().voiced, 0);
}

TEST_F(DeviceTest, OneShotsTakeVoicesOfTheirOwn) {
    AudioSource* s = Source(nullptr);
    const AudioClipPtr shot = Tone(0.3f, "shot");
    for (int i = 0; i < 3; ++i) s->PlayOneShot(shot);
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().voiced, 3);
    EXPECT_EQ(sys->stats().buffers, 1);  // one upload for the three
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(WaitFor([&] { return !s->isPlaying(); }, 5.0));
}

TEST_F(DeviceTest, PoolStealsDeviceVoices) {
    sys->SetVoiceLimit(3);
    EXPECT_EQ(sys->stats().voices, 3);
    const AudioClipPtr clip = Tone(1.0f);
    std::vector<AudioSource*> v;
    for (int i = 0; i < 5; ++i) {
        AudioSource* s = Source(clip, {static_cast<float>(2 * i + 1), 0, 0});
        s->spatialBlend = 1.0f;
        s->loop = true;
        s->Play();
        v.push_back(s);
    }
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().voiced, 3);
    EXPECT_TRUE(v[0]->hasVoice() && v[1]->hasVoice() && v[2]->hasVoice());
    listener->transform()->SetPosition({9, 0, 0});
    engine.RunFrame(kDt);
    EXPECT_TRUE(v[4]->hasVoice() && v[3]->hasVoice() && v[2]->hasVoice());
    EXPECT_FALSE(v[0]->hasVoice());
    for (AudioSource* s : v) EXPECT_TRUE(s->isPlaying());
}

TEST_F(DeviceTest, ClosingTheDeviceKeepsSoundsGoing) {
    AudioSource* s = Source(Tone(1.0f));
    s->Play();
    engine.RunFrame(kDt);
    ASSERT_TRUE(s->hasVoice());
    sys->CloseDevice();
    EXPECT_FALSE(sys->hasDevice());
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(1.1, kDt);  // now the engine clock decides
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(DeviceTest, HeadlessEnginesRefuseADevice) {
    sys->CloseDevice();
    engine.SetHeadless(true);
    EXPECT_FALSE(sys->OpenDevice());
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(sys->hasDevice());
}

}  // namespace
