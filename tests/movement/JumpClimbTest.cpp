// Jumps and climbs: which wall gives which climb, the path the climb follows, and the running jump.
#include "movement/MovementFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

using Yard = content::MovementYard;

namespace {
/// Takes charge over the movement behaviour, as aiming does.
class Overrider : public GenericBehaviour {};
}  // namespace

struct ClimbCase {
    const char* name;
    float x;           // wall centre
    int climber;       // expected "climber" after the press (0: none)
    float pathDepth;   // expected YPosOnClimb
    bool jump;         // a plain jump is asked for instead
    float endY, endZ;  // where the player stands once it is over
};

class ClimbBandTest : public MovementFixture, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(ClimbBandTest, WallHeightPicksTheClimb) {
    const ClimbCase& c = GetParam();
    PlaceAt({c.x, 0, Yard::kWallFaceZ - 0.5f});
    input.Tap("Jump");
    Frames(1);
    EXPECT_EQ(anim->GetInteger("climber"), c.climber);
    EXPECT_EQ(mover->jump, c.jump);
    if (c.climber > 0) {
        EXPECT_FLOAT_EQ(mover->YPosOnClimb, c.pathDepth);
        EXPECT_NEAR(mover->GisP3.z, Yard::kWallFaceZ - 0.5f, 1e-3f) << "the climb starts where the player stood";
    }
    Run(3.0);
    EXPECT_FALSE(mover->isClimbing);
    EXPECT_FALSE(body->isKinematic()) << "physics has the body again";
    EXPECT_EQ(anim->GetInteger("climber"), 0);
    EXPECT_NEAR(player->position().y, c.endY, 0.05f);
    EXPECT_NEAR(player->position().z, c.endZ, 0.05f);
    for (int layer : {2, 3, 4}) EXPECT_FLOAT_EQ(anim->GetLayerWeight(layer), 1.0f) << "layer " << layer;
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ClimbBandTest,
    ::testing::Values(
        // The low wall is thin: the climb lands beyond it, 1 m past the ledge point.
        ClimbCase{"low", Yard::kWallX[0], 1, 0.0f, false, 0.0f, Yard::kWallFaceZ + 1.2f},
        ClimbCase{"medium", Yard::kWallX[1], 2, 0.0f, false, 1.3f, Yard::kWallFaceZ + 1.2f},
        ClimbCase{"high", Yard::kWallX[2], 3, 0.7f, false, 2.0f, Yard::kWallFaceZ + 1.2f},
        // Too high: the probe over the top starts inside the wall and finds no ledge.
        ClimbCase{"tooHigh", Yard::kWallX[3], 0, 0.0f, true, 0.0f, Yard::kWallFaceZ - 0.5f},
        // A low wall under a beam: no room above the ledge.
        ClimbCase{"blockedWindow", Yard::kBeamWallX, 0, 0.0f, true, 0.0f, Yard::kWallFaceZ - 0.5f}),
    [](const ::testing::TestParamInfo<ClimbCase>& info) { return std::string(info.param.name); });

TEST_F(MovementFixture, TheClimbFollowsTheAnimationsPosCurve) {
    PlaceAt({Yard::kWallX[2], 0, Yard::kWallFaceZ - 0.5f});
    input.Tap("Jump");
    float lastPos = -1.0f;
    int checked = 0;
    bool passedTop = false;
    for (int frame = 0; frame < 200; ++frame) {
        const bool wasClimbing = mover->isClimbing;
        Frames(1);
        if (wasClimbing && mover->isClimbing) {
            // This frame placed the player by the "pos" the animation wrote at the end of the last one.
            const Vector3 top = mover->GisP - Vector3::up() * mover->YPosOnClimb;
            const Vector3 expected = lastPos <= 0.5f
                                         ? mover->GisP3 + (top - mover->GisP3) * Mathf::Clamp01(2.0f * lastPos)
                                         : top + (mover->GisP2 - top) * Mathf::Clamp01(2.0f * lastPos - 1.0f);
            EXPECT_LT(Vector3::Distance(player->position(), expected), 1e-3f) << "frame " << frame << " pos " << lastPos;
            ++checked;
            passedTop = passedTop || lastPos > 0.5f;
        }
        lastPos = anim->GetFloat("pos");
    }
    EXPECT_GT(checked, 60);
    EXPECT_TRUE(passedTop);
    EXPECT_NEAR(mover->GisP.y, 2.0f, 1e-3f);
    EXPECT_NEAR(mover->GisP2.y, 2.0f, 1e-3f) << "lands on the thick wall's top";
}

TEST_F(MovementFixture, AJumpPressWhileAnotherBehaviourIsInChargeDoesNothing) {
    PlaceAt({Yard::kWallX[0], 0, Yard::kWallFaceZ - 0.5f});
    auto* aim = player->gameObject()->AddComponent<Overrider>();
    hub->OverrideWithBehaviour(aim);
    anim->SetBool("Crouch", true);
    input.Tap("Jump");
    Frames(1);
    EXPECT_EQ(anim->GetInteger("climber"), 0);
    EXPECT_FALSE(mover->jump);
    EXPECT_TRUE(anim->GetBool("Crouch"));
    hub->RevokeOverridingBehaviour(aim);
    input.Tap("Jump");
    Frames(1);
    EXPECT_EQ(anim->GetInteger("climber"), 1);
    EXPECT_FALSE(anim->GetBool("Crouch")) << "a jump press in charge stands the player up";
}

TEST_F(MovementFixture, RunningJumpLiftsAtElevenAndCarriesFiveMetresASecond) {
    PlaceAt({0, 0, -18});
    input.SetAxis("Vertical", 1.0f);
    Run(0.5);  // running (speed 1), not yet sprinting
    ASSERT_FLOAT_EQ(mover->speed, 1.0f);
    input.Tap("Jump");
    for (int frame = 0; frame < 10 && !anim->GetBool("Jump"); ++frame) Frames(1);
    ASSERT_TRUE(anim->GetBool("Jump"));
    // One physics step of the jump has run: the lift started at 10 + speed and has decayed once.
    EXPECT_NEAR(mover->JumpForce, 11.0f - mover->jumpHeight * Time::fixedDeltaTime(), 1e-4f);
    EXPECT_NEAR(mover->JumpDirection.z, 1.0f, 1e-5f);
    EXPECT_NEAR(mover->JumpDirection.x, 0.0f, 1e-5f);

    const float z0 = player->position().z, t0 = Time::fixedTime();
    Run(0.2);
    ASSERT_FALSE(hub->IsGrounded());
    const float carried = (player->position().z - z0) / (Time::fixedTime() - t0);
    EXPECT_NEAR(carried, 5.0f, 0.01f);

    Run(1.5);
    EXPECT_TRUE(hub->IsGrounded());
    EXPECT_FALSE(anim->GetBool("Jump"));
    EXPECT_FALSE(mover->jump);
    EXPECT_FLOAT_EQ(mover->collider->material().dynamicFriction, 0.6f) << "friction is back after landing";
}

TEST_F(MovementFixture, CoverTogglesCrouch) {
    PlaceAt({0, 0, -18});
    input.Tap("Cover");
    Run(0.5);
    EXPECT_TRUE(anim->GetBool("Crouch"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("CrouchLoco"));
    input.Tap("Cover");
    Frames(1);
    EXPECT_FALSE(anim->GetBool("Crouch"));
}

// Each band limit from both sides, on walls put up on open ground: a ledge under 0.4 m is no
// climb (a free ledge outside the bands does nothing at all); the bands end at 1.0 and 1.6 m; a far
// side more than 0.5 m above the ledge is no place to land, and the press becomes a jump.
struct BandCase {
    const char* name;
    float wallHeight;
    float blockBehind;  // height of a block just past the wall (0: none)
    int climber;
    bool jump;
};

class ClimbLimitTest : public MovementFixture, public ::testing::WithParamInterface<BandCase> {};

TEST_P(ClimbLimitTest, BandLimits) {
    const BandCase& c = GetParam();
    constexpr float kFace = -15.0f;
    const auto block = [](const std::string& name, float height, float z0, float z1) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({0, height * 0.5f, (z0 + z1) * 0.5f});
        go->AddComponent<BoxCollider>()->SetSize({3, height, z1 - z0});
    };
    block("TestWall", c.wallHeight, kFace, kFace + 0.3f);
    if (c.blockBehind > 0.0f) block("TestBlock", c.blockBehind, kFace + 0.5f, kFace + 2.0f);
    Physics::SyncTransforms();
    PlaceAt({0, 0, kFace - 0.5f});
    input.Tap("Jump");
    Frames(1);
    EXPECT_EQ(anim->GetInteger("climber"), c.climber);
    EXPECT_EQ(mover->jump, c.jump);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ClimbLimitTest,
    ::testing::Values(BandCase{"under04", 0.3f, 0.0f, 0, false}, BandCase{"over04", 0.45f, 0.0f, 1, false},
                      BandCase{"under10", 0.95f, 0.0f, 1, false}, BandCase{"over10", 1.05f, 0.0f, 2, false},
                      BandCase{"under16", 1.55f, 0.0f, 2, false}, BandCase{"over16", 1.65f, 0.0f, 3, false},
                      BandCase{"landingWithin05", 1.3f, 1.75f, 2, false},
                      BandCase{"landingAbove05", 1.3f, 1.9f, 0, true}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST_F(MovementFixture, DisablingTheMoverEndsAClimb) {
    PlaceAt({Yard::kWallX[1], 0, Yard::kWallFaceZ - 0.5f});
    input.Tap("Jump");
    Run(0.4);
    ASSERT_TRUE(mover->isClimbing);
    ASSERT_TRUE(body->isKinematic());
    mover->SetEnabled(false);
    EXPECT_FALSE(mover->isClimbing);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    for (int layer : {2, 3, 4}) EXPECT_FLOAT_EQ(anim->GetLayerWeight(layer), 1.0f) << "layer " << layer;
    mover->SetEnabled(true);
    Run(2.0);
    EXPECT_FALSE(body->isKinematic());
}
