// The bots' animation level of detail: how often a bot at a distance is posed, and that a far bot
// still walks as a near one does with its hit spheres on its bones.
#include "bots/BotAnimationDetail.h"
#include "bots/BotFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace {

using BotAnimationDetailTest = BotFixture;

TEST(BotAnimationDetailIntervalTest, NearerOrZoomedMeansMoreOften) {
    struct Case {
        float distance, fieldOfView;
        int interval;
    };
    const Case cases[] = {
        {0.0f, 60.0f, 1},    {24.0f, 60.0f, 1},  {26.0f, 60.0f, 2},  {60.0f, 60.0f, 3},
        {200.0f, 60.0f, 4},  {60.0f, 20.0f, 1},  // a sight's narrow view brings it near
        {200.0f, 20.0f, 3},  {30.0f, 90.0f, 2},  // a wide view counts as the usual one
        {std::nanf(""), 60.0f, 1}, {200.0f, 0.0f, 1}, {200.0f, std::nanf(""), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotAnimationDetail::IntervalFor(c.distance, c.fieldOfView), c.interval)
            << c.distance << " m at " << c.fieldOfView << " degrees";
}

TEST_F(BotAnimationDetailTest, AFarBotIsPosedLessOftenButWalksByItsRootMotionWithItsHitSpheresOnItsBones) {
    StartIsland();
    Run(0.5);  // the camera settles behind the player
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 eye = camera->transform()->position();
    // One bot by the camera, one in the far corner of the floor; both roam as they please.
    const float sx = eye.x > 0.0f ? 1.0f : -1.0f, sz = eye.z > 0.0f ? 1.0f : -1.0f;
    const Vector3 nearAt(Mathf::Clamp(eye.x, -40.0f, 40.0f) - 3.0f * sx, kFloor, Mathf::Clamp(eye.z, -40.0f, 40.0f));
    const Vector3 farAt(-45.0f * sx, kFloor, -45.0f * sz);
    ASSERT_GT(Vector3::Distance(farAt, eye), 90.0f);
    struct Watch {
        AIController* bot;
        Vector3 start, rootMotion;  // where it began, what its root motion asked for (level)
        int posed = 0, interval = 0, unposedAtOne = 0;
    };
    Watch watches[] = {{SpawnBot("Near", nearAt, 2), {}, {}}, {SpawnBot("Far", farAt, 2), {}, {}}};
    for (Watch& w : watches) w.start = w.bot->transform()->position();
    constexpr int kFrames = 600;
    int hits = 0, shots = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        engine.RunFrame(kDt);
        for (Watch& w : watches) {
            Animator* a = w.bot->anim.get();
            if (a->posedLastStep()) ++w.posed;
            else if (a->poseInterval == 1) ++w.unposedAtOne;
            w.interval = std::max(w.interval, a->poseInterval);
            w.rootMotion += Vector3(a->deltaPosition().x, 0.0f, a->deltaPosition().z);
        }
        // Right after the far bot was posed a shot at its head finds the head's sphere there.
        Animator* far = watches[1].bot->anim.get();
        if (far->posedLastStep() && watches[1].posed % 8 == 1) {
            ++shots;
            Transform* headBone = far->GetBoneTransform(HumanBodyBones::Head);
            const auto* sphere = headBone->gameObject()->GetComponent<SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            const Vector3 centre = headBone->TransformPoint(sphere->center());
            for (const RaycastHit& hit : Physics::RaycastAll(centre + Vector3(3, 0, 0), Vector3(-1, 0, 0), 5.0f))
                if (hit.collider == sphere && std::fabs(hit.point.x - centre.x) < 0.3f) ++hits;
        }
    }
    for (const Watch& w : watches) EXPECT_EQ(w.unposedAtOne, 0) << "near the camera: every frame";
    EXPECT_GE(watches[1].interval, 3);
    EXPECT_LT(watches[1].posed, kFrames / 2);
    EXPECT_GT(watches[1].posed, kFrames / 5);
    for (const Watch& w : watches) {
        SCOPED_TRACE(w.bot->gameObject()->name());
        Vector3 moved = w.bot->transform()->position() - w.start;
        moved.y = 0.0f;
        EXPECT_GT(w.rootMotion.magnitude(), 3.0f) << "it walked";
        EXPECT_LT(Vector3::Distance(moved, w.rootMotion), 0.15f * w.rootMotion.magnitude())
            << "it went where its root motion took it";
    }
    EXPECT_GT(shots, 5);
    EXPECT_EQ(hits, shots);

    // Switched off, the bot is posed every frame again.
    watches[1].bot->GetComponent<BotAnimationDetail>()->SetEnabled(false);
    engine.RunFrame(kDt);
    EXPECT_EQ(watches[1].bot->anim->poseInterval, 1);
    EXPECT_TRUE(watches[1].bot->anim->posedLastStep());
}

}  // namespace
