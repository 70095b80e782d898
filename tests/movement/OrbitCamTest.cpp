// The player's camera: look speed, pitch limits and recoil, the distance toggle, pulling in past
// obstacles, the sight view per scope, assisted aim, and the underwater look.
#include "combat/AimBehaviour.h"
#include "combat/InteractiveWeapon.h"
#include "movement/CameraWaterInside.h"
#include "movement/MovementFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcess.h"
#include "profile/SavePlayerData.h"

namespace {
// Drives the orbit camera through scripted input and direct calls, then compares its angles,
// offsets, field of view and overlays with values worked out by hand. OrbitCamTest puts the player
// on open ground, so the only thing behind the view is what a test places there, and fetches the
// profile that supplies the look speeds. The pull-in, sight and assist fixtures build on it, and
// the sight fixture adds a rifle and an aiming pose. The underwater tests stand apart: they move
// an object of their own through the water level. Many checks run a single frame to pin the rate
// of change, then run on to check where it settles.
constexpr Vector3 kOpenGround{0, 0, -10};

/// A wide, thin wall across the view behind the player, its middle `behind` metres behind it.
GameObject* WallBehind(const Vector3& player, float behind, float thickness = 0.1f) {
    GameObject* go = GameObject::Create("Obstacle");
    // The box is 3 high and centred at 1.5, so it stands from the player's feet up to 3 m.
    // `behind` reaches the middle, so the near face is half the thickness closer: 1.75 with the
    // default 0.1 puts it at 1.70.
    go->transform()->SetPosition(player + Vector3(0, 1.5f, -behind));
    go->AddComponent<BoxCollider>()->SetSize({6, 3, thickness});
    return go;
}
}  // namespace

class OrbitCamTest : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        PlaceAt(kOpenGround, 1.0);
        // The PlayerData object has to exist by now, so the base SetUp must run first.
        profile = GameObject::Find("PlayerData")->GetComponent<SavePlayerData>();
        ASSERT_NE(profile, nullptr);
    }
    /// Angle change of one frame of full look input.
    Vector2 OneFrameOfLook(float x, float y) {
        // The angles add up over a test, so the turn is taken as a difference across the one frame
        // and earlier looking does not matter.
        const float h = cam->angleH, v = cam->angleV;
        input.SetAxis("Mouse X", x, 1);
        input.SetAxis("Mouse Y", y, 1);
        Frames(1);
        return {cam->angleH - h, cam->angleV - v};
    }
    SavePlayerData* profile = nullptr;
};

// A full axis turns 6 degrees times the sensitivity: 6 * 0.4 = 2.4. An axis of 7 gives the same
// 2.4 because of the clamp, and -0.5 on the vertical gives -0.5 * 2.4 = -1.2.
TEST_F(OrbitCamTest, FullLookInputTurnsByTheProfileSensitivityPerFrame) {
    ASSERT_FLOAT_EQ(profile->Cam, 0.4f) << "first-start value";
    const Vector2 turn = OneFrameOfLook(1.0f, 0.0f);
    EXPECT_NEAR(turn.x, 2.4f, 1e-4f);
    EXPECT_NEAR(OneFrameOfLook(7.0f, 0.0f).x, 2.4f, 1e-4f) << "input is clamped to 1 per frame";
    EXPECT_NEAR(OneFrameOfLook(0.0f, -0.5f).y, -1.2f, 1e-4f);
    EXPECT_NEAR(OneFrameOfLook(0.0f, 0.0f).x, 0.0f, 1e-6f);
}

TEST_F(OrbitCamTest, PitchStaysInItsLimitsButRecoilKicksPastTheTopForOneFrame) {
    input.SetAxis("Mouse Y", 1.0f);
    Run(0.5);
    EXPECT_FLOAT_EQ(cam->angleV, cam->maxVerticalAngle);
    // The vertical axis is still held fully up here, so the angle already rests on the 30 degree
    // limit and whatever lies above it in the next frame comes from the recoil.
    cam->recoilAngle = 5.0f;
    Frames(1);
    EXPECT_NEAR(cam->angleV, 30.0f + 5.0f * 10.0f * static_cast<float>(kDt), 1e-3f);
    EXPECT_NEAR(cam->recoilAngle, 5.0f - 5.0f * static_cast<float>(kDt), 1e-4f);
    // With no recoil left the limit holds again at once: one frame brings the angle back to
    // exactly 30, even with the input still pushing up.
    cam->recoilAngle = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(cam->angleV, 30.0f);
    input.SetAxis("Mouse Y", -1.0f);
    Run(1.0);
    EXPECT_FLOAT_EQ(cam->angleV, cam->minVerticalAngle);
}

TEST_F(OrbitCamTest, ToggleSwitchesBetweenCloseAndNormalDistance) {
    cam->targetCamOffset = Vector3(0, 0.5f, -3);  // as swimming sets it
    input.Tap("ToggelCamera");
    Frames(1);
    EXPECT_EQ(cam->CamMode, -1);
    EXPECT_EQ(cam->camOffset, Vector3(0.3f, 0.43f, -0.6f));
    EXPECT_EQ(cam->targetCamOffset, cam->camOffset) << "the toggle replaces any other offset";
    Frames(2);
    // CamMode alternates between -1 (close) and 0 (normal). The first tap from the starting state
    // goes to close, so it takes two taps to reach the normal offset.
    input.Tap("ToggelCamera");
    Frames(1);
    EXPECT_EQ(cam->CamMode, 0);
    EXPECT_EQ(cam->camOffset, Vector3(0.5f, 0.2f, -1.4f)) << "not the construction default";
    Frames(2);
    input.Tap("ToggelCamera");
    Frames(1);
    EXPECT_EQ(cam->CamMode, -1);
}

struct PullInCase {
    const char* name;
    bool closer;      // start from the (0.5, 0.2, -1.4) offset instead of (0.4, 0.5, -2)
    // Must stay below the starting distance to have an effect; the wall is added only after the
    // camera has settled.
    float wallBehind; // metres behind the player; 0: no wall
    float followed;   // z the camera follows
};

class PullInTest : public OrbitCamTest, public ::testing::WithParamInterface<PullInCase> {};

// Candidates start at the target offset and come 0.5 nearer each time until one is clear. With a
// wall at 1.25, -2 and -1.5 are blocked and -1 is followed. From -1.4 the steps are -0.9 and -0.4,
// and -0.4 is kept even with a wall at 0.36, whereas from -2 the last resort is 0.
TEST_P(PullInTest, CandidatesStepInHalfAMetreAtATime) {
    const PullInCase& c = GetParam();
    if (c.closer) {
        for (int i = 0; i < 2; ++i) {
            input.Tap("ToggelCamera");
            Frames(2);
        }
        ASSERT_FLOAT_EQ(cam->targetCamOffset.z, -1.4f);
    }
    // The one-frame check below needs a camera at rest; leftover smoothing from the toggles would
    // add to the movement it measures.
    Run(2.0);  // settled at the unobstructed distance
    const float settled = cam->smoothCamOffset.z;
    ASSERT_NEAR(settled, cam->targetCamOffset.z, 1e-3f);
    if (c.wallBehind > 0.0f) WallBehind(player->position(), c.wallBehind);
    Frames(1);
    // The whole search ran in this one frame: the offset already moves towards the result.
    const float f = cam->smooth * static_cast<float>(kDt);
    // One frame covers the fraction f of the remaining way. Going from -2 to -1.5 the offset moves
    // by 0.5 * f; a search spread over several frames would aim at a nearer step first and miss
    // this value.
    EXPECT_NEAR(cam->smoothCamOffset.z, settled + (c.followed - settled) * f, 1e-4f);
    Run(2.0);
    EXPECT_NEAR(cam->smoothCamOffset.z, c.followed, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, PullInTest,
    ::testing::Values(PullInCase{"open", false, 0.0f, -2.0f}, PullInCase{"wallPast1_5", false, 1.75f, -1.5f},
                      PullInCase{"wallPast1", false, 1.25f, -1.0f}, PullInCase{"wallPast0_5", false, 0.75f, -0.5f},
                      PullInCase{"noneFree", false, 0.4f, 0.0f}, PullInCase{"closerOpen", true, 0.0f, -1.4f},
                      PullInCase{"closerWallPast0_9", true, 1.15f, -0.9f},
                      PullInCase{"closerNoneFree", true, 0.36f, -0.4f}),
    [](const ::testing::TestParamInfo<PullInCase>& info) { return std::string(info.param.name); });

// The same wall at 0.4 pulls a -2 offset in to 0, yet an offset in front of the player is followed
// unchanged.
TEST_F(OrbitCamTest, PositiveOffsetIsFollowedWithoutAnyProbe) {
    WallBehind(player->position(), 0.4f);
    cam->targetCamOffset = Vector3(0.2f, 0.3f, 0.5f);
    Run(2.0);
    EXPECT_NEAR(cam->smoothCamOffset.z, 0.5f, 1e-3f);
}

struct SightCase {
    const char* name;
    int weaponScope;  // the weapon's own sight number
    float fov;
    int cameraScope;
    bool scope2X, scope4X;
    // Pointer to the profile field that should scale the look speed, so each case can name a
    // different one.
    float SavePlayerData::*sensitivity;
};

class SightViewTest : public OrbitCamTest, public ::testing::WithParamInterface<SightCase> {
protected:
    void SetUp() override {
        OrbitCamTest::SetUp();
        // The camera alone is under test: the aim behaviour would take the "Aim" bool back.
        player->GetComponent<AimBehaviour>()->SetEnabled(false);
        // A rifle in the right hand with its camera anchor; aiming puts the arms in the aim state.
        Transform* hand = anim->GetBoneTransform(HumanBodyBones::RightHand);
        weapon = GameObject::Create("Rifle", hand)->transform();
        anchor = GameObject::Create("ScopeCam", weapon)->transform();
        anchor->SetLocalPosition({0, 0.08f, -0.2f});
        rifle = weapon->gameObject()->AddComponent<InteractiveWeapon>();
        // One anchor serves all three camera fields, so the position check holds whichever of them
        // a sight uses.
        rifle->Cam1 = anchor;
        rifle->RedDotCam = anchor;
        rifle->ScopeCam = anchor;
        anim->SetInteger("Weapon", 2);
        anim->SetBool("Aim", true);
        // The animator needs time to reach the aim state. The camera drops the sight view outside
        // that state, so the tests would fail for the wrong reason if this were skipped.
        Run(0.5);
        ASSERT_TRUE(anim->GetCurrentAnimatorStateInfo(anim->GetLayerIndex("Arms")).IsTag("Aim"));
    }
    /// Aims through the rifle with its sight `scope` fitted.
    void AimThrough(int scope) {
        // The sight has to be set before the call, which receives the rifle and picks the view
        // from it.
        rifle->CurrentScope = scope;
        cam->SetTargetOffsets(rifle);
    }
    Transform* weapon = nullptr;
    Transform* anchor = nullptr;
    InteractiveWeapon* rifle = nullptr;
};

// The camera numbers its sights one higher than the weapon: 0 to 3 become 1 to 4.
TEST_P(SightViewTest, TheSightSetsViewAnchorOverlayAndSensitivity) {
    const SightCase& c = GetParam();
    Camera* main = cam->main.get();
    Camera* nearCam = cam->NearClipCamera.get();
    ASSERT_TRUE(main && nearCam);
    // Read before aiming, because the first frame already moves the view 5 * kDt of the way from
    // here to the sight's value.
    const float fov0 = main->fieldOfView;
    AimThrough(c.weaponScope);
    Frames(1);
    EXPECT_TRUE(cam->Aim);
    EXPECT_EQ(cam->CurrentScope, c.cameraScope);
    EXPECT_FLOAT_EQ(cam->targetFOV, c.fov);
    EXPECT_NEAR(main->fieldOfView, fov0 + (c.fov - fov0) * 5.0f * static_cast<float>(kDt), 1e-3f);
    EXPECT_LT(Vector3::Distance(cam->transform()->position(), anchor->position()), 1e-4f);
    EXPECT_EQ(weapon->rotation(), cam->transform()->rotation()) << "the weapon points where the view does";
    EXPECT_TRUE(nearCam->enabled());
    EXPECT_FLOAT_EQ(nearCam->fieldOfView, main->fieldOfView);
    EXPECT_EQ(cam->Scope2X->activeSelf(), c.scope2X);
    EXPECT_EQ(cam->Scope4X->activeSelf(), c.scope4X);
    // Stays off for every sight in the table, the red dot included.
    EXPECT_FALSE(cam->RedDot->activeSelf());
    EXPECT_NEAR(OneFrameOfLook(1.0f, 0.0f).x, 6.0f * (profile->*c.sensitivity), 1e-4f);
    Run(2.0);
    EXPECT_NEAR(main->fieldOfView, c.fov, 0.05f);

    cam->ResetTargetOffsets();
    Frames(1);
    EXPECT_FALSE(cam->Aim);
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);
    EXPECT_FALSE(nearCam->enabled());
    EXPECT_FALSE(cam->Scope2X->activeSelf());
    EXPECT_FALSE(cam->Scope4X->activeSelf());
    EXPECT_EQ(weapon->localRotation(), Quaternion::identity()) << "straight in the hand again";
    EXPECT_NEAR(OneFrameOfLook(1.0f, 0.0f).x, 6.0f * profile->Cam, 1e-4f);
    Run(2.0);
    EXPECT_NEAR(main->fieldOfView, cam->defaultFOV, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, SightViewTest,
    ::testing::Values(SightCase{"ironSight", 0, 60.0f, 1, false, false, &SavePlayerData::AimIron},
                      SightCase{"redDot", 1, 55.0f, 2, false, false, &SavePlayerData::AimHD},
                      SightCase{"scope2X", 2, 45.0f, 3, true, false, &SavePlayerData::Aim2X},
                      SightCase{"scope4X", 3, 36.0f, 4, false, true, &SavePlayerData::Aim4X}),
    [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

// Two ways out are tried with different scopes: the Aim bool going false, and a weapon change
// while it is still true. The aim state is entered again in between, since a view cannot last
// without it.
TEST_F(SightViewTest, LeavingTheAimStateOrChangingWeaponEndsTheView) {
    AimThrough(3);
    Run(0.3);
    ASSERT_TRUE(cam->Aim);
    anim->SetBool("Aim", false);
    Run(0.5);
    EXPECT_FALSE(cam->Aim);
    EXPECT_FALSE(cam->Scope4X->activeSelf());
    EXPECT_FALSE(cam->NearClipCamera->enabled());

    anim->SetBool("Aim", true);
    Run(0.5);
    AimThrough(2);
    Run(0.3);
    ASSERT_TRUE(cam->Aim);
    anim->SetTrigger("ChangeWeapon");
    Run(0.3);
    EXPECT_FALSE(cam->Aim);
    EXPECT_FALSE(cam->Scope2X->activeSelf());
}

TEST_F(SightViewTest, NoWeaponTurnsTheViewOffButKeepsTheNearCamera) {
    AimThrough(3);
    Frames(1);
    // No frame runs after this call, so the checks show what it changes by itself.
    cam->SetTargetOffsets(nullptr);
    EXPECT_FALSE(cam->Aim);
    EXPECT_FLOAT_EQ(cam->targetFOV, cam->defaultFOV);
    EXPECT_FALSE(cam->Scope4X->activeSelf());
    EXPECT_TRUE(cam->NearClipCamera->enabled());
}

struct AssistCase {
    Vector3 local;  // target point in the camera's frame, before the assist's height offset
    float distance;
    float turnH, turnV;
};

class AssistTest : public OrbitCamTest, public ::testing::WithParamInterface<AssistCase> {};

// For distance 20, k = 0.5 / 2 = 0.25 and x = 1 turns 0.5. A distance of 0.5 counts as 1, so k = 5
// and x = -0.2 turns -2. The point's own depth plays no part.
TEST_P(AssistTest, AssistTurnsByTheTargetsOffsetOverItsDistance) {
    const AssistCase& c = GetParam();
    Run(0.5);
    Transform* t = cam->transform();
    // setAim takes the height offset off again, so it is added here to leave exactly c.local in
    // the camera's frame.
    const Vector3 point = t->TransformPoint(c.local) + Vector3::up() * cam->AimAsistOffset;
    const float h = cam->angleH, v = cam->angleV;
    cam->setAim(point, c.distance);
    EXPECT_NEAR(cam->angleH - h, c.turnH, 1e-3f);
    EXPECT_NEAR(cam->angleV - v, c.turnV, 1e-3f);
}

// AimAsist is 0.5 on a first start: k = 0.5 / (max(distance, 1) / 10); turn = 2 k x, 2 k y.
INSTANTIATE_TEST_SUITE_P(Targets, AssistTest,
                         ::testing::Values(AssistCase{{1.0f, 0.5f, 10.0f}, 20.0f, 0.5f, 0.25f},
                                           AssistCase{{-0.2f, 0.1f, 0.5f}, 0.5f, -2.0f, 1.0f},
                                           AssistCase{{0.0f, -1.0f, 40.0f}, 40.0f, 0.0f, -0.25f}));

class UnderwaterLookTest : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        water = GameObject::Find("WaterMain")->transform();
        GameObject* go = GameObject::Create("DivingCamera");
        go->transform()->SetPosition({0, 5, 0});
        effects = go->AddComponent<PostProcess>();
        look = go->AddComponent<CameraWaterInside>();
        // The test never assigns water or depth; this frame gives the component the chance to find
        // both.
        Frames(1);
        ASSERT_EQ(look->water.get(), water);
        ASSERT_EQ(look->depth.get(), effects);
    }
    void At(float y) {
        look->transform()->SetPosition({0, y, 0});
        Frames(1);
    }
    Transform* water = nullptr;
    PostProcess* effects = nullptr;
    CameraWaterInside* look = nullptr;
};

// The level itself is visited from both sides because it changes nothing: the look keeps its
// previous state there, so a camera resting on the surface does not flicker.
TEST_F(UnderwaterLookTest, BelowTheSurfaceBlursDarkensAndTurnsTheSurface) {
    const float level = water->position().y;
    At(level + 1.0f);
    EXPECT_FALSE(effects->depthOfField);
    At(level - 0.5f);
    EXPECT_TRUE(effects->depthOfField);
    EXPECT_TRUE(effects->vignette);
    EXPECT_FLOAT_EQ(effects->vignetteStrength, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(water->rotation(), Quaternion::Euler(180, 0, 0)), 0.0f, 1e-3f);
    At(level);  // exactly at the surface: stays under
    EXPECT_TRUE(effects->depthOfField);
    At(level + 0.5f);
    EXPECT_FALSE(effects->depthOfField);
    EXPECT_FLOAT_EQ(effects->vignetteStrength, 0.0f);
    EXPECT_NEAR(Quaternion::Angle(water->rotation(), Quaternion::identity()), 0.0f, 1e-3f);
    At(level);  // exactly at the surface: stays above
    EXPECT_FALSE(effects->depthOfField);
}
