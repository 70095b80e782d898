// Engine clocks: frame time, the fixed-step clock, time scale and per-level time.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using TimeTest = EngineTest;

// Counts fixed steps and checks the clock seen inside them.
class FixedCounter : public Behaviour {
public:
    int steps = 0;
    bool deltaWasFixedStep = true;
    bool flaggedAsFixed = true;
    void FixedUpdate() override {
        ++steps;
        // Both flags are folded with &&, so one bad step leaves them false for good and a single
        // check after the run covers every step.
        deltaWasFixedStep = deltaWasFixedStep && Time::deltaTime() == Time::fixedDeltaTime();
        flaggedAsFixed = flaggedAsFixed && Time::inFixedTimeStep();
    }
};

struct FixedCase {
    const char* name;
    double dt;
    int frames;
    int totalSteps;
    std::vector<int> pattern;  // expected steps per frame, repeated; empty: not checked
};

class FixedStepTest : public TimeTest, public testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, StepsPerFrameFollowTheGameClock) {
    const FixedCase& c = GetParam();
    auto* counter = GameObject::Create("counter")->AddComponent<FixedCounter>();
    std::vector<int> perFrame;
    for (int i = 0; i < c.frames; ++i) {
        const int before = counter->steps;
        engine.RunFrame(c.dt);
        perFrame.push_back(counter->steps - before);
    }
    EXPECT_EQ(counter->steps, c.totalSteps);
    // i walks the pattern and j visits the frames i, i + size, i + 2 * size and so on. An empty
    // pattern never enters the loop, so j is never advanced by zero.
    for (size_t i = 0; i < c.pattern.size() && i < perFrame.size(); ++i)
        for (size_t j = i; j < perFrame.size(); j += c.pattern.size())
            EXPECT_EQ(perFrame[j], c.pattern[i]) << "frame " << j + 1;
    EXPECT_TRUE(counter->deltaWasFixedStep);
    EXPECT_TRUE(counter->flaggedAsFixed);
    EXPECT_FALSE(Time::inFixedTimeStep());
}

// With the 0.02 s step, 60 Hz frames reach 16.7 ms (no step), then 33.3 ms (one step, 13.3 ms
// kept), and after six frames 100 ms are used up in five steps. Frames of 0.05 s give two steps
// with 10 ms left, then three from 60 ms. The one-second frame is cut to 1/3 s, which holds 16
// steps.
INSTANTIATE_TEST_SUITE_P(
    FrameLengths, FixedStepTest,
    testing::Values(FixedCase{"sixtyHz", 1.0 / 60.0, 60, 50, {0, 1, 1, 1, 1, 1}},
                    FixedCase{"exactStep", 0.02, 50, 50, {1}},
                    FixedCase{"twentyHz", 0.05, 10, 25, {2, 3}},
                    FixedCase{"oneSecondFrame", 1.0, 1, 16, {}},
                    FixedCase{"thirtyHz", 1.0 / 30.0, 30, 50, {}}),
    [](const testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.name); });

TEST_F(TimeTest, SixtyHertzGivesFiveStepsInEverySixFrames) {
    auto* counter = GameObject::Create("counter")->AddComponent<FixedCounter>();
    // Twenty blocks cover two seconds. A rounding error that builds up in the clock would show as
    // a block with four or six steps.
    for (int block = 0; block < 20; ++block) {
        const int before = counter->steps;
        engine.RunFrames(6, 1.0 / 60.0);
        EXPECT_EQ(counter->steps - before, 5) << "block " << block;
    }
}

TEST_F(TimeTest, FrozenTimeRunsNoFixedSteps) {
    auto* counter = GameObject::Create("counter")->AddComponent<FixedCounter>();
    Time::SetTimeScale(0.0f);
    engine.RunFrames(30, 0.05);
    EXPECT_EQ(counter->steps, 0);
    // The 30 frozen frames lasted 1.5 s, worth 75 steps had they been saved up. The next 0.05 s
    // must give just its own two; even 10 ms left over would make it three.
    Time::SetTimeScale(1.0f);
    engine.RunFrame(0.05);
    EXPECT_EQ(counter->steps, 2) << "no backlog from the frozen frames";
}

TEST_F(TimeTest, HalfTimeScaleHalvesTheFixedSteps) {
    auto* counter = GameObject::Create("counter")->AddComponent<FixedCounter>();
    Time::SetTimeScale(0.5f);
    engine.RunFrames(50, 0.02);
    EXPECT_EQ(counter->steps, 25);
}

TEST_F(TimeTest, SetFixedDeltaTimeChangesTheStep) {
    auto* counter = GameObject::Create("counter")->AddComponent<FixedCounter>();
    Time::SetFixedDeltaTime(0.01f);
    // Each 0.05 s frame now holds five steps of 0.01 s instead of two or three.
    engine.RunFrames(10, 0.05);
    EXPECT_EQ(counter->steps, 50);
    EXPECT_TRUE(counter->deltaWasFixedStep);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
}

// Checks in every Update that time moved by exactly deltaTime.
class ClockWatcher : public Behaviour {
public:
    float lastTime = 0.0f;
    int frames = 0;
    float worstStepError = 0.0f;
    int firstFrameCount = -1;
    void Update() override {
        if (firstFrameCount < 0) firstFrameCount = Time::frameCount();
        // lastTime starts at zero, so the first Update also checks that the clock began at zero.
        worstStepError = std::max(worstStepError, std::fabs(Time::time() - lastTime - Time::deltaTime()));
        lastTime = Time::time();
        ++frames;
    }
};

TEST_F(TimeTest, TimeAdvancesByDeltaTimeAndDeltaTimeIsCapped) {
    struct Case {
        double dt;
        float expectedDelta;
    };
    // Lengths up to 0.25 s pass unchanged; 1 s and 5 s are both cut to 1/3 s.
    const Case cases[] = {{1.0 / 60.0, 1.0f / 60.0f}, {0.02, 0.02f}, {0.05, 0.05f}, {0.25, 0.25f},
                          {1.0, 1.0f / 3.0f},         {5.0, 1.0f / 3.0f}};
    auto* watcher = GameObject::Create("watcher")->AddComponent<ClockWatcher>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        const float realBefore = Time::realtimeSinceStartup();
        engine.RunFrames(3, c.dt);
        EXPECT_NEAR(Time::deltaTime(), c.expectedDelta, 1e-6f);
        EXPECT_NEAR(Time::unscaledDeltaTime(), c.expectedDelta, 1e-6f);
        EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime);
        EXPECT_NEAR(Time::realtimeSinceStartup() - realBefore, 3.0 * c.dt, 1e-4) << "real time is not capped";
    }
    EXPECT_LT(watcher->worstStepError, 1e-5f);
    // The count goes up before Update runs, so the first one sees 1 and not 0.
    EXPECT_EQ(watcher->firstFrameCount, 1);
}

TEST_F(TimeTest, FrozenTimeStillAdvancesUnscaledAndRealTime) {
    engine.RunFrames(10, 0.1);
    Time::SetTimeScale(0.0f);
    engine.RunFrames(10, 0.1);
    // Ten frames at scale 1 gave 1 s; the ten frozen ones add nothing here but bring the unscaled
    // and real clocks to 2 s.
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 20);

    Time::SetTimeScale(2.0f);
    engine.RunFrames(5, 0.1);
    EXPECT_NEAR(Time::deltaTime(), 0.2f, 1e-6f);
    EXPECT_NEAR(Time::time(), 2.0f, 1e-5f);
}

TEST_F(TimeTest, FrameCountCountsStartedFrames) {
    EXPECT_EQ(Time::frameCount(), 0);
    engine.RunFrames(7, kFrame60);
    EXPECT_EQ(Time::frameCount(), 7);
    engine.RunFor(1.0, kFrame60);
    EXPECT_EQ(Time::frameCount(), 67);
}

TEST_F(TimeTest, TimeSinceLevelLoadRestartsWhenASceneLoads) {
    SceneManager::RegisterScene(0, "first", nullptr);
    SceneManager::RegisterScene(1, "second", nullptr);
    engine.RunFrames(12, 0.1);
    engine.LoadSceneNow(0);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    engine.RunFrames(5, 0.1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 1e-5f);

    SceneManager::LoadScene(1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 1e-5f) << "the switch waits for the end of the frame";
    // This frame still belongs to the old scene, and the switch at its end puts the level clock
    // back to zero.
    engine.RunFrame(0.1);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    engine.RunFrames(3, 0.1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.3f, 1e-5f);
    // Loading leaves the game clock alone: 12 + 5 + 1 + 3 frames of 0.1 s make 2.1 s.
    EXPECT_NEAR(Time::time(), 2.1f, 1e-5f);
}

TEST_F(TimeTest, BadValuesAreRefusedWithAWarning) {
    LogCapture log;
    Time::SetTimeScale(-1.0f);
    Time::SetTimeScale(std::nanf(""));
    Time::SetFixedDeltaTime(0.0f);
    Time::SetFixedDeltaTime(std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count("Time.timeScale"), 2);
    EXPECT_EQ(log.Count("Time.fixedDeltaTime"), 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

    // Bad frame lengths still count as frames but move the clock by nothing.
    engine.RunFrame(-1.0);
    engine.RunFrame(std::nan(""));
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 2);

    engine.RunFor(1.0, 0.0);  // would never reach the end
    engine.RunFor(1.0, std::nan(""));
    EXPECT_EQ(log.Count("RunFor: frame length"), 2);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(TimeTest, ConversionsSaturateInsteadOfOverflowing) {
    // A tick is a nanosecond, as the 0.3 s row shows. 1e10 s would need 1e19 ticks, more than an
    // int64_t holds (about 9.2e18), so it stops at kMaxTicks. Minus infinity and NaN become 0,
    // while huge finite negatives stop at -kMaxTicks.
    const struct {
        double seconds;
        int64_t ticks;
    } cases[] = {
        {0.3, 300'000'000},
        {-2.5, -2'500'000'000},
        {1e10, Time::kMaxTicks},
        {1e300, Time::kMaxTicks},
        {-1e300, -Time::kMaxTicks},
        {std::numeric_limits<double>::infinity(), Time::kMaxTicks},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
        {1e-300, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Time::ToTicks(c.seconds), c.ticks) << c.seconds;
    EXPECT_GT(Time::kMaxSeconds, 1e9);

    // Frames and waits of absurd length keep the clocks sane.
    engine.RunFrame(1e300);
    // A second huge frame is added to an already huge real clock; a sum that wrapped round could
    // turn negative. Game time takes only the capped 1/3 s from each.
    engine.RunFrame(1e300);
    EXPECT_GT(Time::realtimeSinceStartup(), 0.0f);
    EXPECT_NEAR(Time::time(), 2.0f * Time::maximumDeltaTime, 1e-5f);
    // Huge but finite, so it is accepted where infinity is refused. The next frame must still
    // finish with such a step.
    Time::SetFixedDeltaTime(1e30f);
    EXPECT_GT(Time::fixedDeltaTime(), 1e9f);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(TimeTest, TimeScaleAboveTheLimitIsRefused) {
    LogCapture log;
    Time::SetTimeScale(Time::kMaxTimeScale);
    EXPECT_EQ(Time::timeScale(), Time::kMaxTimeScale);
    Time::SetTimeScale(1e30f);
    Time::SetTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count("Time.timeScale"), 2);
    EXPECT_EQ(Time::timeScale(), Time::kMaxTimeScale);
    // Three frames of 1/3 s are one unscaled second, so 1000 s of game time at the limit. The cap
    // on long frames applies before the scale, or the result would be far smaller.
    engine.RunFrames(3, 1.0 / 3.0);
    EXPECT_NEAR(Time::time(), 1000.0f, 0.01f);
}

}  // namespace
