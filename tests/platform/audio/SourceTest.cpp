// Sources without a sound device: playing, ending, looping, pausing, one-shots, positions and bad
// input, all on the engine's unscaled clock.
#include "AudioTestSupport.h"

using namespace audiotest;

namespace {

// Sounds advance in steps of 10 ms, so the tests check a little before and after an expected end,
// and allow position errors of a step or two.
constexpr double kDt = 1.0 / 100.0;

using SourceTest = AudioTest;

// The fixture's engine is headless unless told otherwise, so opening a device fails quietly and
// running frames does not open one either.
TEST_F(SourceTest, HeadlessRunsOpenNoDevice) {
    LogCapture cap;
    EXPECT_FALSE(sys->OpenDevice());
    engine.RunFrames(3, kDt);
    EXPECT_FALSE(sys->hasDevice());
    EXPECT_FALSE(cap.Contains("sound device"));
}

TEST_F(SourceTest, PlaysUntilTheClipEnds) {
    AudioSource* s = Source(Tone(0.5f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.25, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 0.011f);
    // This reaches 0.49 s of a 0.5 s clip, and the next step reaches 0.51 s, so the end is pinned
    // down from both sides.
    engine.RunFor(0.24, kDt);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.02, kDt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(sys->stats().sounds, 0);
    // A sound that ends by itself also rewinds its source to 0.
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(SourceTest, PitchScalesTheLengthAndTimeScaleDoesNot) {
    AudioSource* fast = Source(Tone(0.5f), {}, "fast");
    fast->pitch = 2.0f;
    AudioSource* plain = Source(Tone(0.5f), {}, "plain");
    Time::SetTimeScale(0.0f);  // a paused game still hears its sounds end
    fast->Play();
    plain->Play();
    // At pitch 2 the 0.5 s clip lasts 0.25 s, so it is over by 0.26 s while the plain one runs on
    // to 0.5 s.
    engine.RunFor(0.26, kDt);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(plain->isPlaying());
    engine.RunFor(0.25, kDt);
    EXPECT_FALSE(plain->isPlaying());
    // The time scale is set through a static call, so it is put back for whatever runs next.
    Time::SetTimeScale(1.0f);
}

TEST_F(SourceTest, PitchChangedWhilePlayingTakesEffectFromThen) {
    AudioSource* s = Source(Tone(1.0f));
    s->Play();
    engine.RunFor(0.5, kDt);
    s->pitch = 0.5f;  // the remaining 0.5 s of clip now take 1 s
    // The position is now 0.5 + 0.9 * 0.5 = 0.95 s, and another 0.15 s carries it past 1 s. Had
    // the new pitch been applied to the time already played, the sound would still be running at
    // the last check.
    engine.RunFor(0.9, kDt);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.15, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource* s = Source(Tone(0.3f));
    s->loop = true;
    s->Play();
    engine.RunFor(2.05, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.3f);
    // Six full rounds take 1.8 s, which leaves a position of about 0.25 s.
    EXPECT_NEAR(s->time(), std::fmod(2.05f, 0.3f), 0.02f);
    s->loop = false;  // finishes the current round
    engine.RunFor(0.3, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, StopPauseAndResume) {
    AudioSource* s = Source(Tone(1.0f));
    s->Play();
    engine.RunFor(0.4, kDt);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    const float held = s->time();
    EXPECT_NEAR(held, 0.4f, 0.011f);
    // The wait is far longer than the clip, so a clock that kept running during the pause would
    // show. The paused sound still counts in the statistics.
    engine.RunFor(5.0, kDt);  // paused sounds never end
    EXPECT_FLOAT_EQ(s->time(), held);
    EXPECT_EQ(sys->stats().sounds, 1);

    s->Play();  // resumes rather than restarting
    EXPECT_TRUE(s->isPlaying());
    // Playback goes on from 0.4 s to 0.95 s, and the 0.07 s after that passes the end. After a
    // restart only 0.62 s would have played and the last check would fail.
    engine.RunFor(0.55, kDt);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.07, kDt);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    engine.RunFor(0.2, kDt);
    // Unlike Pause, Stop drops the position, so time reads 0 at once.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().sounds, 0);
}

TEST_F(SourceTest, PlayRestartsAndSetTimeSeeks) {
    AudioSource* s = Source(Tone(1.0f));
    // A position set before Play is kept for it: 0.25 s of clip remains, so the sound survives 0.2
    // s and is over by 0.3 s.
    s->SetTime(0.75f);  // start of the next Play
    s->Play();
    engine.RunFor(0.2, kDt);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.1, kDt);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    engine.RunFor(0.6, kDt);
    // Play on a running sound restarts it, whereas on a paused one it resumes. Without the restart
    // the position would be 0.6 + 0.9 = 1.5 s, past the end of the clip.
    s->Play();  // from the start again
    engine.RunFor(0.9, kDt);
    EXPECT_TRUE(s->isPlaying());
    s->SetTime(0.2f);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    s->SetTime(99.0f);  // clamped to the clip
    engine.RunFor(0.02, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, OneShotsOverlapAndKeepTheSourcePlaying) {
    // One-shots bring their own clip, so the source needs none, and isPlaying stays true while any
    // of them runs.
    AudioSource* s = Source(nullptr);
    const AudioClipPtr shot = Tone(0.3f, "shot");
    s->PlayOneShot(shot);
    engine.RunFor(0.1, kDt);
    s->PlayOneShot(shot, 0.5f);
    engine.RunFor(0.1, kDt);
    s->PlayOneShot(shot);
    EXPECT_EQ(sys->stats().sounds, 3);
    // The shots started at 0, 0.1 and 0.2 s and last 0.3 s each. At 0.35 s only the first is over;
    // by 0.55 s all are.
    engine.RunFor(0.15, kDt);  // the first has ended
    EXPECT_EQ(sys->stats().sounds, 2);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.2, kDt);
    EXPECT_FALSE(s->isPlaying());

    // A one-shot and the clip are independent: Play does not cut the one-shot, Stop cuts both.
    s->clip = Tone(2.0f);
    s->PlayOneShot(shot);
    s->Play();
    engine.RunFrame(kDt);
    EXPECT_EQ(sys->stats().sounds, 2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, RapidOneShotsAreCappedPerSource) {
    AudioSource* s = Source(nullptr);
    const AudioClipPtr shot = Tone(1.0f, "shot");
    for (int i = 0; i < 30; ++i) s->PlayOneShot(shot);
    engine.RunFrame(kDt);
    // Thirty shots start before a single frame has run, yet only twelve sounds remain.
    EXPECT_EQ(sys->stats().sounds, 12);
}

TEST_F(SourceTest, PlayClipAtPointCleansUpAfterTheClip) {
    AudioSource::PlayClipAtPoint(Tone(0.3f), {5, 0, 2}, 0.7f);
    GameObject* go = GameObject::Find("One shot audio");
    ASSERT_NE(go, nullptr);
    // The Ref turns false once the object is destroyed, whereas the raw pointers go and src must
    // not be used after that.
    Ref<GameObject> ref(go);
    EXPECT_EQ(go->transform()->position(), Vector3(5, 0, 2));
    auto* src = go->GetComponent<AudioSource>();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(src->volume, 0.7f);
    Time::SetTimeScale(3.0f);  // game time runs ahead; the sound still plays out in full
    // At triple speed 0.25 s is 0.75 s of game time, well past the 0.3 s clip. The object must
    // still exist, so its removal cannot be timed by the scaled clock.
    engine.RunFor(0.25, kDt);
    EXPECT_TRUE(ref);
    engine.RunFor(0.1, kDt);
    EXPECT_FALSE(ref);
    Time::SetTimeScale(1.0f);
}

TEST_F(SourceTest, DisablingStopsAndPlayOnAwakePlaysOnEnable) {
    AudioSource* s = Source(Tone(5.0f));
    s->Play();
    // Deactivating the object ends the sound at once, without waiting for a frame; disabling only
    // the component, further down, does the same.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(sys->stats().sounds, 0);

    s->playOnAwake = true;
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, DestroyedSourcesLeaveTheSystem) {
    Ref<AudioSource> s = Source(Tone(5.0f));
    // A looping sound does not end by itself, so only the destruction can bring the counts to 0.
    s->loop = true;
    s->Play();
    engine.RunFrame(kDt);
    // Voices are handed out even when no device is open.
    EXPECT_TRUE(s->hasVoice());
    Object::Destroy(s->gameObject());
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(s);
    EXPECT_EQ(sys->stats().sounds, 0);
    EXPECT_EQ(sys->stats().voiced, 0);
}

TEST_F(SourceTest, BadSettingsAreLoggedAndReplaced) {
    AudioSource* s = Source(Tone(0.5f));
    s->volume = std::nanf("");
    s->pitch = std::numeric_limits<float>::infinity();
    s->spatialBlend = std::nanf("");
    s->minDistance = -3.0f;
    LogCapture cap;
    // Play checks the settings and writes the replacements back into the fields: 1 for volume,
    // pitch and minDistance, 0 for spatialBlend. The sound then starts regardless.
    s->Play();
    EXPECT_TRUE(cap.Contains("volume nan is not a number; using 1"));
    EXPECT_TRUE(cap.Contains("pitch inf is not a number; using 1"));
    EXPECT_TRUE(cap.Contains("spatialBlend"));
    EXPECT_TRUE(cap.Contains("minDistance"));
    EXPECT_EQ(s->volume, 1.0f);
    EXPECT_EQ(s->pitch, 1.0f);
    EXPECT_EQ(s->spatialBlend, 0.0f);
    EXPECT_EQ(s->minDistance, 1.0f);
    EXPECT_TRUE(s->isPlaying());

    s->pitch = std::nanf("");  // set while playing: fixed at the next frame
    engine.RunFrame(kDt);
    EXPECT_EQ(s->pitch, 1.0f);
    s->volume = 7.0f;  // out of range values are clamped without fuss
    engine.RunFrame(kDt);
    EXPECT_EQ(s->volume, 1.0f);

    // Clearing drops the earlier messages, so the checks below can only match new ones.
    cap.Clear();
    s->PlayOneShot(Tone(0.1f), std::nanf(""));
    EXPECT_TRUE(cap.Contains("PlayOneShot volume nan"));
    s->SetTime(std::nanf(""));
    EXPECT_TRUE(cap.Contains("time nan is not a number"));
}

// One clip with a single fault, and a piece of the log message that must name it. The other values
// in each row are valid, so no second fault can hide the expected one.
struct BadClipCase {
    const char* what;
    int channels, frequency;
    size_t samples;
    const char* message;
};

TEST_F(SourceTest, UnplayableClipsAreRefusedWithALogLine) {
    const BadClipCase cases[] = {
        {"empty", 1, 22050, 0, "has no samples"},
        {"three channels", 3, 22050, 300, "channel count"},
        {"zero rate", 1, 0, 300, "sample rate"},
    };
    for (const BadClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Creating such a clip succeeds; it is refused only when something tries to play it.
        AudioSource* s = Source(AudioClip::Create(c.what, std::vector<int16_t>(c.samples), c.channels, c.frequency));
        LogCapture cap;
        s->Play();
        s->PlayOneShot(s->clip);
        // One line comes from Play and one from PlayOneShot.
        EXPECT_EQ(cap.Count(c.message), 2);
        EXPECT_FALSE(s->isPlaying());
        AudioSource::PlayClipAtPoint(s->clip, Vector3::zero());
        EXPECT_TRUE(cap.Contains("PlayClipAtPoint"));
        // The clip is refused without leaving a temporary object in the scene.
        EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    }
    AudioSource* none = Source(nullptr);
    LogCapture cap;
    none->Play();
    none->PlayOneShot(nullptr);
    EXPECT_TRUE(cap.Contains("Play with no clip"));
    EXPECT_TRUE(cap.Contains("PlayOneShot with no clip"));
    EXPECT_EQ(sys->stats().sounds, 0);
}

TEST_F(SourceTest, InactiveSourcesDoNotPlay) {
    AudioSource* s = Source(Tone(1.0f));
    s->SetEnabled(false);
    LogCapture cap;
    s->Play();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(cap.Count("disabled or inactive"), 1);  // said once per source
}

}  // namespace

namespace {

// Plays sounds from OnDestroy, which also runs while the engine tears its scenes down.
class PlaysWhenDestroyed : public Behaviour {
public:
    AudioClipPtr clip;
    void OnDestroy() override {
        // The source may already be gone when this runs, so the pointer is checked.
        if (auto* s = GetComponent<AudioSource>()) s->PlayOneShot(clip);
        // This creates a new object in the middle of destruction, which is the hard case for a
        // scene being torn down.
        AudioSource::PlayClipAtPoint(clip, transform()->position());
    }
};

TEST(AudioTeardown, SoundsStartedWhileTheEngineShutsDownAreHarmless) {
    // The clip is declared outside the block so that it outlives the engine, whose teardown still
    // plays it.
    const AudioClipPtr clip = Tone(0.5f);
    {
        Engine engine;
        AudioSystem::Install();
        for (int i = 0; i < 3; ++i) {
            GameObject* go = GameObject::Create("dier");
            auto* s = go->AddComponent<AudioSource>();
            s->clip = clip;
            s->loop = true;
            s->Play();
            go->AddComponent<PlaysWhenDestroyed>()->clip = clip;
        }
        // Only one of the three equally named objects is destroyed here. Its loop goes with it,
        // but the sound it starts at its position has an object of its own and stays.
        Object::Destroy(GameObject::Find("dier"));
        // Two frames cover just 0.02 s, so the 0.5 s clip is still playing when the sounds are
        // counted. The other two objects are destroyed when the block closes, and start their
        // sounds during the shutdown.
        engine.RunFrames(2, 0.01);
        EXPECT_EQ(AudioSystem::Find()->stats().sounds, 3);  // two loops and the clip at the point
    }
    Engine next;  // a fresh engine gets a fresh audio system
    AudioSystem* sys = AudioSystem::Get();
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->stats().sounds, 0);
}

}  // namespace
