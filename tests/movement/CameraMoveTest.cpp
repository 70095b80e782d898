// The free-fly camera: mouse turns it by degrees per second, the move axes fly it, Shift and
// Control change the speed, Q and E climb and sink.
#include <gtest/gtest.h>

#include "movement/CameraMove.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"

namespace {
constexpr double kDt = 1.0 / 50.0;

// One row of the speed table. The held key and the axis go in, and perSecond is compared with the
// distance flown in one simulated second.
struct FlyCase {
    const char* name;
    KeyCode held;      // KeyCode::None: no key
    float vertical;    // "Vertical" axis
    Vector3 perSecond; // expected movement, metres per second (camera facing +z)
};

class CameraMoveTest : public ::testing::TestWithParam<FlyCase> {
protected:
    void SetUp() override {
        SceneManager::RegisterScene(0, "Empty", [](Scene&) {});
        engine.LoadSceneNow(0);
        Controls::Install();
        fly = GameObject::Create("FreeCamera")->AddComponent<CameraMove>();
        // Two frames pass without input, so the component is already running when a test sets its
        // keys.
        engine.RunFrames(2, kDt);
    }
    Engine engine;
    ScriptedInput input;
    CameraMove* fly = nullptr;
};
}  // namespace

TEST_P(CameraMoveTest, FliesAtTheSpeedOfItsKeys) {
    const FlyCase& c = GetParam();
    if (c.held != KeyCode::None) input.HoldKey(c.held);
    input.SetAxis("Vertical", c.vertical);
    engine.RunFrames(1, kDt);  // the input counts from this frame on
    // Measured after the warm-up frame, so that frame's movement is left out. The 50 frames that
    // follow last 50 / 50 = 1 s, which makes moved directly comparable with metres per second.
    const Vector3 start = fly->transform()->position();
    engine.RunFrames(50, kDt);
    const Vector3 moved = fly->transform()->position() - start;
    EXPECT_NEAR(moved.x, c.perSecond.x, 1e-3f);
    EXPECT_NEAR(moved.y, c.perSecond.y, 1e-3f);
    EXPECT_NEAR(moved.z, c.perSecond.z, 1e-3f);
}

// Shift triples the normal 10 m/s and Control quarters it: with the axis at -1 that gives -2.5. Q
// and E are tried with the axis at 0, so the climb of 4 m/s comes from the key alone.
INSTANTIATE_TEST_SUITE_P(Keys, CameraMoveTest,
                         ::testing::Values(FlyCase{"normal", KeyCode::None, 1.0f, {0, 0, 10}},
                                           FlyCase{"fast", KeyCode::LeftShift, 1.0f, {0, 0, 30}},
                                           FlyCase{"slow", KeyCode::RightControl, -1.0f, {0, 0, -2.5f}},
                                           FlyCase{"up", KeyCode::Q, 0.0f, {0, 4, 0}},
                                           FlyCase{"down", KeyCode::E, 0.0f, {0, -4, 0}}),
                         [](const ::testing::TestParamInfo<FlyCase>& info) { return std::string(info.param.name); });

// A plain TEST_F on a parameterised fixture: it runs once and must not call GetParam, which has no
// value here.
TEST_F(CameraMoveTest, MouseTurnsByDegreesPerSecondAndPitchStopsAtStraightUp) {
    input.SetAxis("Mouse X", 0.5f);
    input.SetAxis("Mouse Y", 1.0f);
    engine.RunFrames(1, kDt);
    const float x0 = fly->rotationX, y0 = fly->rotationY;
    engine.RunFrames(10, kDt);
    // Half deflection for 10 frames gives 0.5 * 90 * 10 / 50 = 9 degrees, and the full deflection
    // on Y gives 18.
    EXPECT_NEAR(fly->rotationX - x0, 0.5f * 90.0f * 10 * static_cast<float>(kDt), 1e-3f);
    EXPECT_NEAR(fly->rotationY - y0, 90.0f * 10 * static_cast<float>(kDt), 1e-3f);
    // Another 100 frames would add 180 degrees of pitch, so ending at exactly 90 shows the stop.
    engine.RunFrames(100, kDt);
    EXPECT_FLOAT_EQ(fly->rotationY, 90.0f);
    EXPECT_GT(fly->transform()->forward().y, 0.99f) << "looking straight up";
}
