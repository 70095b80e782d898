// Mixer: decibel maths, group gain products, exposed parameters and the gain a source ends up with.
#include "AudioTestSupport.h"
#include "platform/audio/AudioMixer.h"

using namespace audiotest;

namespace {

// One row of the conversion table: a level in decibels and the linear factor it must give.
struct DbCase {
    float dB;
    float linear;
};

// The factor is 10^(dB / 20), so -20 dB gives 0.1. Silence is a step rather than the end of a
// fade: -79.9 dB still gives about 1.0e-4, while -80 dB and anything lower gives 0.
TEST(AudioMixerMaths, DecibelsToLinear) {
    const DbCase cases[] = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-40.0f, 0.01f},
                            {6.0206f, 2.0f}, {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f}, {-120.0f, 0.0f}};
    for (const DbCase& c : cases) {
        SCOPED_TRACE(c.dB);
        // The tolerance scales with the expected factor, because a fixed 1e-3 would accept 0 for
        // the -79.9 dB row. The extra 1e-7 leaves some room where the expected factor is 0.
        EXPECT_NEAR(AudioMixer::DecibelsToLinear(c.dB), c.linear, c.linear * 1e-3f + 1e-7f);
    }
    // NaN has to become silence here, since a NaN factor would turn a whole gain product into NaN.
    EXPECT_EQ(AudioMixer::DecibelsToLinear(std::nanf("")), 0.0f);
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(-6.02f), 0.5f, 1e-3f);
}

TEST(AudioMixerMaths, LinearToDecibelsIsTheInverseDownToSilence) {
    // The samples stay above -80 dB because lower levels all collapse to 0 and cannot be converted
    // back.
    for (float dB : {-60.0f, -12.5f, -3.0f, 0.0f, 9.0f})
        EXPECT_NEAR(AudioMixer::LinearToDecibels(AudioMixer::DecibelsToLinear(dB)), dB, 1e-3f);
    EXPECT_EQ(AudioMixer::LinearToDecibels(0.0f), -80.0f);
    EXPECT_EQ(AudioMixer::LinearToDecibels(-1.0f), -80.0f);
    // By the formula 1e-9 would be -180 dB; the result is held at the -80 dB floor, as it is for
    // zero and negative factors, which have no finite logarithm.
    EXPECT_EQ(AudioMixer::LinearToDecibels(1e-9f), -80.0f);
}

TEST(AudioMixerGroups, GainIsTheProductUpToMaster) {
    AudioMixer mixer("Test");
    AudioMixerGroup* sfx = mixer.AddGroup("SFX");
    AudioMixerGroup* ui = mixer.AddGroup("UI", sfx);
    // With no parent given, a group hangs directly under Master, so Music is scaled by Master
    // alone.
    AudioMixerGroup* music = mixer.AddGroup("Music");
    mixer.master()->SetVolumeDb(-6.0206f);
    sfx->SetVolumeDb(-6.0206f);
    // UI was never set and counts as 0 dB: 0.5 (Master) * 0.5 (SFX) * 1 = 0.25.
    EXPECT_NEAR(ui->gain(), 0.25f, 1e-4f);
    EXPECT_NEAR(sfx->gain(), 0.25f, 1e-4f);
    EXPECT_NEAR(music->gain(), 0.5f, 1e-4f);
    ui->SetVolumeDb(-20.0f);
    // -20 dB adds a factor of 0.1: 0.5 * 0.5 * 0.1 = 0.025.
    EXPECT_NEAR(ui->gain(), 0.025f, 1e-5f);
    music->SetVolumeDb(-80.0f);
    EXPECT_EQ(music->gain(), 0.0f);
    EXPECT_NEAR(sfx->gain(), 0.25f, 1e-4f);  // siblings are independent
    EXPECT_EQ(ui->path(), "Master/SFX/UI");
}

TEST(AudioMixerGroups, LookupAndForeignParents) {
    AudioMixer a("A"), b("B");
    AudioMixerGroup* sfx = a.AddGroup("SFX");
    a.AddGroup("UI", sfx);
    EXPECT_EQ(a.AddGroup("SFX"), sfx);  // same name: the existing group
    EXPECT_EQ(a.FindGroup("SFX"), sfx);
    EXPECT_EQ(a.FindGroup("Master/SFX"), sfx);
    // A path must name each level; UI sits below SFX, so this shortcut finds nothing.
    EXPECT_EQ(a.FindGroup("Master/UI"), nullptr);
    // Matching looks at the whole path, so "SFX" finds both Master/SFX and Master/SFX/UI, and
    // "Master" finds all three groups.
    ASSERT_EQ(a.FindMatchingGroups("SFX").size(), 2u);
    EXPECT_EQ(a.FindMatchingGroups("Master").size(), 3u);

    LogCapture cap;
    // A parent from another mixer is refused with a null result and a log line, so callers must
    // check the pointer. Exposing a foreign group fails as well.
    EXPECT_EQ(b.AddGroup("X", sfx), nullptr);
    EXPECT_TRUE(cap.Contains("belongs to another mixer"));
    EXPECT_FALSE(b.ExposeParameter("P", sfx));
}

TEST(AudioMixerParameters, MainMixerExposesTheSettingsVolumes) {
    AudioMixer& m = AudioMixer::main();
    ASSERT_NE(m.FindGroup("Master/Music"), nullptr);
    ASSERT_NE(m.FindGroup("Master/SFX/UI"), nullptr);
    ASSERT_NE(m.FindGroup("Master/SFX/Voice"), nullptr);

    EXPECT_TRUE(m.SetFloat("MusicVol", -10.0f));
    EXPECT_TRUE(m.SetFloat("SFXVol", -6.0206f));
    float v = 0.0f;
    EXPECT_TRUE(m.GetFloat("MusicVol", v));
    EXPECT_FLOAT_EQ(v, -10.0f);
    // -10 dB is 10^(-10 / 20) = 10^-0.5, about 0.316.
    EXPECT_NEAR(m.FindGroup("Music")->gain(), std::pow(10.0f, -0.5f), 1e-5f);
    EXPECT_NEAR(m.FindGroup("UI")->gain(), 0.5f, 1e-4f);  // UI sits under SFX

    // Clamping, bad values and unknown names.
    EXPECT_TRUE(m.SetFloat("SFXVol", 45.0f));
    // An out-of-range level still returns true and is stored at the nearest limit, so only reading
    // it back shows the value in use.
    m.GetFloat("SFXVol", v);
    EXPECT_EQ(v, AudioMixer::kMaxDb);
    EXPECT_TRUE(m.SetFloat("SFXVol", -300.0f));
    m.GetFloat("SFXVol", v);
    EXPECT_EQ(v, AudioMixer::kSilentDb);
    EXPECT_EQ(m.FindGroup("SFX")->gain(), 0.0f);
    {
        LogCapture cap;
        // NaN has no nearest limit, so it is refused and the earlier -10 dB stays.
        EXPECT_FALSE(m.SetFloat("MusicVol", std::nanf("")));
        EXPECT_TRUE(cap.Contains("not a number"));
        m.GetFloat("MusicVol", v);
        EXPECT_FLOAT_EQ(v, -10.0f);
        // Parameter names are case-sensitive.
        EXPECT_FALSE(m.SetFloat("musicvol", 0.0f));
        EXPECT_TRUE(cap.Contains("no exposed parameter \"musicvol\""));
        float untouched = 123.0f;
        EXPECT_FALSE(m.GetFloat("Nope", untouched));
        EXPECT_EQ(untouched, 123.0f);
    }
    // The main mixer is shared, so the levels set above are cleared again; UI returning to 1 shows
    // that SFX is back at 0 dB.
    EXPECT_TRUE(m.ClearFloat("MusicVol"));
    EXPECT_TRUE(m.ClearFloat("SFXVol"));
    EXPECT_EQ(m.FindGroup("UI")->gain(), 1.0f);
}

using SourceGainTest = AudioTest;

TEST_F(SourceGainTest, VolumeTimesGroupsTimesDistance) {
    AudioMixer mixer("Gains");
    AudioMixerGroup* sfx = mixer.AddGroup("SFX");
    mixer.master()->SetVolumeDb(-6.0206f);
    sfx->SetVolumeDb(-6.0206f);

    AudioSource* s = Source(Tone(1.0f), {0, 0, 10});
    s->volume = 0.8f;
    s->outputAudioMixerGroup = sfx;
    EXPECT_NEAR(AudioSystem::SourceGain(*s, Vector3::zero()), 0.8f * 0.25f, 1e-4f);  // 2D: no distance fade

    s->spatialBlend = 1.0f;
    s->minDistance = 2.0f;
    s->maxDistance = 50.0f;
    EXPECT_NEAR(AudioSystem::SourceGain(*s, Vector3::zero()), 0.8f * 0.25f * 0.2f, 1e-4f);  // 2 / 10
    s->spatialBlend = 0.5f;
    // The blend mixes the 2D factor 1 with the 3D factor 0.2: 0.5 * 1 + 0.5 * 0.2 = 0.6.
    EXPECT_NEAR(AudioSystem::SourceGain(*s, Vector3::zero()), 0.8f * 0.25f * 0.6f, 1e-4f);
    // Muting leaves the volume alone, which is why 0.8 applies again below.
    s->mute = true;
    EXPECT_EQ(AudioSystem::SourceGain(*s, Vector3::zero()), 0.0f);
    s->mute = false;
    s->outputAudioMixerGroup = nullptr;  // main mixer's Master at 0 dB
    s->spatialBlend = 0.0f;
    EXPECT_NEAR(AudioSystem::SourceGain(*s, Vector3::zero()), 0.8f, 1e-5f);
}

struct RolloffCase {
    AudioRolloffMode mode;
    float distance, minD, maxD, gain;
};

// Logarithmic gain is minD / distance with the distance held between minD and maxD, so 4 with minD
// 1 gives 0.25. Linear gain is (maxD - distance) / (maxD - minD), so 6 between 1 and 11 gives 5 /
// 10 = 0.5.
TEST(AudioRolloff, DistanceGainTable) {
    using M = AudioRolloffMode;
    const RolloffCase cases[] = {
        {M::Logarithmic, 0.5f, 1, 100, 1.0f},  {M::Logarithmic, 1, 1, 100, 1.0f},
        {M::Logarithmic, 4, 1, 100, 0.25f},    {M::Logarithmic, 100, 1, 100, 0.01f},
        {M::Logarithmic, 1000, 1, 100, 0.01f},  // stops fading past maxDistance
        {M::Linear, 1, 1, 11, 1.0f},           {M::Linear, 6, 1, 11, 0.5f},
        {M::Linear, 11, 1, 11, 0.0f},          {M::Linear, 50, 1, 11, 0.0f},
        {M::Linear, 5, 5, 5, 1.0f},            {M::Linear, 6, 5, 5, 0.0f},  // max == min: a hard edge
        {M::Logarithmic, 3, 0, 10, 0.01f / 3},  // minDistance 0 counts as 1 cm
    };
    for (const RolloffCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode == M::Linear ? "linear " : "log ") << c.distance);
        EXPECT_NEAR(AudioSystem::DistanceGain(c.mode, c.distance, c.minD, c.maxD), c.gain, 1e-5f);
    }
    // An unusable distance leaves the sound at full gain instead of passing NaN on.
    EXPECT_EQ(AudioSystem::DistanceGain(M::Linear, std::nanf(""), 1, 10), 1.0f);
}

}  // namespace
