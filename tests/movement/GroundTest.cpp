// Steps, bumps and the sea: the slope controller and swimming.
#include "combat/InteractiveWeapon.h"
#include "content/templates/WeaponTemplates.h"
#include "movement/Footsteps.h"
#include "movement/MovementFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"

using Yard = content::MovementYard;


class StepTest : public MovementFixture {
protected:
    /// The largest rise of the player's feet from one frame to the next over `seconds`.
    float LargestRise(double seconds, float* endY = nullptr) {
        float largest = 0.0f, last = player->position().y;
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            Frames(1);
            largest = Mathf::Max(largest, player->position().y - last);
            last = player->position().y;
        }
        if (endY) *endY = last;
        return largest;
    }
};

TEST_F(StepTest, AStepAheadLiftsThePlayerAtOnce) {
    PlaceAt({Yard::kStairsX, 0, Yard::kWallFaceZ - 1.5f});
    input.SetAxis("Vertical", 0.4f);  // walking
    float endY = 0.0f;
    const float rise = LargestRise(2.5, &endY);
    EXPECT_NEAR(rise, Yard::kStepHeight, 0.02f) << "one frame takes the whole step";
    EXPECT_GE(endY, 2.0f * Yard::kStepHeight - 0.02f) << "and the next ones follow";
}

TEST_F(StepTest, ALowBumpIsLeftToPhysics) {
    PlaceAt({Yard::kBumpX, 0, Yard::kWallFaceZ - 1.5f});
    input.SetAxis("Vertical", 0.4f);
    const float rise = LargestRise(3.0);
    EXPECT_LT(rise, 0.03f) << "no jump onto a " << Yard::kBumpHeight << " m bump";
    EXPECT_GT(player->position().z, Yard::kWallFaceZ + 1.0f) << "the player walked over it";
}

class SwimTest : public MovementFixture {
protected:
    /// A patch of sea floor `depth` metres below the surface far out in the sea.
    void SeaFloorAt(const Vector3& centre, float depth) {
        GameObject* floor = GameObject::Create("Shoal");
        floor->transform()->SetPosition({centre.x, Yard::kWaterLevel - depth - 0.5f, centre.z});
        floor->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    }
    static constexpr float kOut = 55.0f;  // z far out in the sea
};

TEST_F(SwimTest, DeepWaterFloatsTheSwimmerWithTheWeaponAway) {
    GameObject* rifle = Object::Instantiate(content::WeaponTemplate(2), player->position(), Quaternion::identity());
    shooter->AddWeapon(rifle->GetComponent<InteractiveWeapon>());
    ASSERT_EQ(shooter->activeWeapon, 2);
    const Vector3 start(0, Yard::kWaterLevel - 1.2f, kOut);
    body->SetPosition(start);
    body->SetVelocity({0, -6, 0});
    Run(0.1);  // the ground check of the frame before still saw the land
    EXPECT_TRUE(swim->InWater);
    EXPECT_FALSE(hub->IsGrounded());
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(5), 1.0f);
    EXPECT_FALSE(anim->applyRootMotion);
    EXPECT_EQ(swim->OldWeaponID, 2) << "holstering";
    EXPECT_EQ(cam->targetCamOffset, Vector3(0, 0.5f, -3));

    // The body settles with the feet about 1.5 m under the surface.
    Run(4.0);
    EXPECT_EQ(shooter->activeWeapon, 0) << "holstered once the change animation swapped it";
    EXPECT_NEAR(player->position().y, Yard::kWaterLevel - 1.5f, 0.15f);
    EXPECT_TRUE(swim->InWater);

    // The stick swims; the stroke sound runs while moving.
    const float z0 = player->position().z;
    input.SetAxis("Vertical", 1.0f);
    Run(1.0);
    EXPECT_NEAR(player->position().z - z0, 190.0f * Time::fixedDeltaTime(), 0.3f);
    auto* sound = swim->audio1.get();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    input.ClearAxis("Vertical");
    Run(0.1);
    EXPECT_FALSE(sound->isPlaying());

    // Back on land everything comes back.
    PlaceAt({0, 0, -10});
    EXPECT_FALSE(swim->InWater);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(5), 0.0f);
    EXPECT_TRUE(anim->applyRootMotion);
    Run(1.0);  // the change animation draws it
    EXPECT_EQ(shooter->activeWeapon, 2) << "redrawn";
    EXPECT_EQ(swim->OldWeaponID, 0);
    EXPECT_EQ(cam->targetCamOffset, cam->camOffset);
}

TEST_F(SwimTest, WadingOnTheBottomIsNotSwimming) {
    SeaFloorAt({0, 0, kOut}, 1.2f);
    body->SetPosition({0, Yard::kWaterLevel - 1.2f, kOut});
    Run(0.5);
    EXPECT_TRUE(hub->IsGrounded());
    EXPECT_FALSE(swim->InWater);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(5), 0.0f);
}

TEST_F(MovementFixture, FootstepsAlternateFeetAndNeverRepeatAClip) {
    auto* steps = player->GetComponent<Footsteps>();
    ASSERT_GE(steps->stepClips.size(), 2u);
    PlaceAt({0, 0, -18});
    input.SetAxis("Vertical", 1.0f);
    int played = 0, switches = 0, lastIndex = steps->index;
    Footsteps::Foot lastFoot = steps->step;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        const bool switched = steps->step != lastFoot;
        if (switched) {
            ++switches;
            EXPECT_LE(steps->dist, 0.15f) << "the watched foot came down, frame " << frame;
            lastFoot = steps->step;
        }
        if (steps->index != lastIndex) {
            ++played;  // a new clip, never the one before
            EXPECT_TRUE(switched) << "a step sounds only as a foot comes down, frame " << frame;
            lastIndex = steps->index;
        }
    }
    EXPECT_GE(played, 5) << "three seconds of running";
    EXPECT_GE(switches, played);

    // Landing plays a step too, whichever foot is watched.
    input.ClearAxis("Vertical");
    Run(0.5);
    lastIndex = steps->index;
    input.Tap("Jump");
    Run(1.5);
    EXPECT_NE(steps->index, lastIndex);

    // Far from the camera nothing is worked out.
    cam->SetEnabled(false);
    cam->transform()->SetPosition(player->position() + Vector3(0, 0, -50));
    lastIndex = steps->index;
    lastFoot = steps->step;
    input.SetAxis("Vertical", 1.0f);
    Run(2.0);
    EXPECT_EQ(steps->index, lastIndex);
    EXPECT_EQ(steps->step, lastFoot);
}
