// Aim chain and two-bone limb solvers.
#include "AnimTestSupport.h"

using namespace animtest;

namespace {

/// spine (0,1,0) -> chest (+0.3 up) -> neck (+0.3 up) -> muzzle held in front and to the right.
class AimChain : public AnimTest {
protected:
    // No bone is rotated, so the muzzle starts at (0.2, 1.5, 0.5) looking along +z. It sits off
    // the spine's axis, so turning a bone also moves the muzzle and with it the direction to the
    // target. The bones are added from the root towards the tip, which makes the spine `bones[0]`.
    AimChain() {
        GameObject* body = GameObject::Create("body");
        spine = GameObject::Create("spine", body->transform())->transform();
        spine->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        chest = GameObject::Create("chest", spine)->transform();
        chest->SetLocalPosition(Vector3(0.0f, 0.3f, 0.0f));
        neck = GameObject::Create("neck", chest)->transform();
        neck->SetLocalPosition(Vector3(0.0f, 0.3f, 0.0f));
        muzzle = GameObject::Create("muzzle", neck)->transform();
        muzzle->SetLocalPosition(Vector3(0.2f, -0.1f, 0.5f));
        solver.AddBone(spine);
        solver.AddBone(chest);
        solver.AddBone(neck);
        solver.aimTransform = muzzle;
        solver.maxAngle = 80.0f;
    }
    Vector3 AimDirection() const { return muzzle->forward(); }

    Transform* spine = nullptr;
    Transform* chest = nullptr;
    Transform* neck = nullptr;
    Transform* muzzle = nullptr;
    AimSolver solver;
};

class AimReachTest : public AimChain, public ::testing::WithParamInterface<Vector3> {};

// The bones start unrotated, so the angle between a local rotation and identity is the share that
// bone took. An even split among three is a third each; the bounds of 0.2 and 0.5 leave room for
// the muzzle's shift but catch one bone doing most of the work.
TEST_P(AimReachTest, PointsTheAimAxisAtTargetsWithinItsRange) {
    solver.target = GetParam();
    const float before = solver.AngleToTarget();
    ASSERT_TRUE(solver.Solve());
    EXPECT_LT(solver.AngleToTarget(), 0.5f) << "was " << before;
    // Equal weights: every bone takes a fair part of the turn.
    const float parts[] = {AngleBetween(spine->localRotation(), Quaternion::identity()),
                           AngleBetween(chest->localRotation(), Quaternion::identity()),
                           AngleBetween(neck->localRotation(), Quaternion::identity())};
    const float total = parts[0] + parts[1] + parts[2];
    for (float p : parts) {
        EXPECT_GT(p, 0.2f * total);
        EXPECT_LT(p, 0.5f * total);
    }
}

// All lie within the 80 degree limit. The steepest is (0, 6, 5), about 45 degrees up from the
// muzzle. The last is so near that the muzzle's own movement matters most.
INSTANTIATE_TEST_SUITE_P(Targets, AimReachTest,
                         ::testing::Values(Vector3(0.0f, 1.5f, 10.0f), Vector3(5.0f, 2.0f, 8.0f),
                                           Vector3(-4.0f, 0.0f, 6.0f), Vector3(0.0f, 6.0f, 5.0f),
                                           Vector3(1.0f, 1.2f, 2.0f)));

// A partial weight blends each bone's local rotation from its animated one to the full solve's,
// for short chains and for chains longer than the solver keeps on the stack.
TEST_F(AnimTest, AimPartialWeightBlendsEveryBoneOfShortAndLongChains) {
    for (int length : {3, 12}) {
        SCOPED_TRACE(length);
        // Two copies of a bent chain rising from the origin, the aim point at its tip.
        auto build = [&](std::vector<Transform*>& chain, AimSolver& s) {
            Transform* parent = GameObject::Create("root")->transform();
            for (int i = 0; i < length; ++i) {
                Transform* t = GameObject::Create("bone", parent)->transform();
                t->SetLocalPosition(Vector3(0.0f, 0.2f, 0.0f));
                // Every bone gets a different bend, so a rotation written to or read from the
                // wrong bone shows up in the comparison.
                t->SetLocalRotation(Quaternion::Euler(4.0f + i, 3.0f * i, -2.0f));
                s.AddBone(t);
                chain.push_back(t);
                parent = t;
            }
            Transform* tip = GameObject::Create("tip", parent)->transform();
            tip->SetLocalPosition(Vector3(0.0f, 0.1f, 0.3f));
            s.aimTransform = tip;
            s.target = Vector3(3.0f, 1.0f, 6.0f);
        };
        std::vector<Transform*> fullChain, halfChain;
        AimSolver full, half;
        build(fullChain, full);
        build(halfChain, half);
        std::vector<Quaternion> animated;
        // Taken before solving, because Solve overwrites the local rotations it starts from.
        for (Transform* t : halfChain) animated.push_back(t->localRotation());
        half.weight = 0.5f;
        ASSERT_TRUE(full.Solve());
        ASSERT_TRUE(half.Solve());
        for (int i = 0; i < length; ++i) {
            // Both chains are built alike, so the fully solved one gives the end point of the
            // blend for its half-weight twin.
            const Quaternion want = Quaternion::Slerp(animated[i], fullChain[i]->localRotation(), 0.5f);
            EXPECT_LT(AngleBetween(halfChain[i]->localRotation(), want), 1e-3f) << "bone " << i;
            // Without this a solver that moved nothing could pass on a chain where the full solve
            // barely turns a bone.
            EXPECT_GT(AngleBetween(halfChain[i]->localRotation(), animated[i]), 1e-3f) << "bone " << i << " stayed";
        }
    }
}

// From the muzzle the target lies along +x, 90 degrees from the starting aim. A turn capped at 30
// leaves about 60; the tolerances allow for the muzzle moving as the bones turn.
TEST_F(AimChain, StopsAtTheMaximumAngleTowardsTargetsBeyondIt) {
    solver.maxAngle = 30.0f;
    const Vector3 start = AimDirection();
    solver.target = Vector3(20.0f, 1.4f, 0.5f);  // 90 degrees to the right
    ASSERT_TRUE(solver.Solve());
    EXPECT_NEAR(Vector3::Angle(start, AimDirection()), 30.0f, 1.0f);
    EXPECT_NEAR(solver.AngleToTarget(), 60.0f, 2.0f) << "turned towards the target";
    EXPECT_GT(AimDirection().x, 0.0f);
}

// A solver weight of 0.5 closes half of the angle. The spine's own weight of 0 keeps it exactly
// still, and the chest and neck must make up for it, so the total is still half.
TEST_F(AimChain, WeightsScaleTheTurnAndUnweightedBonesStay) {
    solver.target = Vector3(6.0f, 1.5f, 8.0f);
    const float full = solver.AngleToTarget();
    solver.weight = 0.5f;
    solver.bones[0].weight = 0.0f;  // the spine stays
    ASSERT_TRUE(solver.Solve());
    EXPECT_EQ(spine->localRotation(), Quaternion::identity());
    EXPECT_NEAR(solver.AngleToTarget(), full * 0.5f, full * 0.1f);

    solver.weight = 0.0f;
    const Quaternion chestBefore = chest->localRotation();
    // At weight 0 the aim solver returns false and writes nothing.
    EXPECT_FALSE(solver.Solve());
    EXPECT_EQ(chest->localRotation(), chestBefore);

    AimSolver empty;
    empty.target = Vector3(0.0f, 0.0f, 5.0f);
    EXPECT_FALSE(empty.Solve()) << "no aim transform";
}

/// shoulder (0,1.4,0) -> elbow (0.3 down) -> hand (0.28 down); the hint sits behind.
class Limb : public AnimTest {
protected:
    // The limb hangs straight down with the hand at (0, 0.82, 0) and can reach 0.3 + 0.28 = 0.58.
    // A straight limb does not say which way to bend, so the hint behind it decides. Target and
    // hint are not children of the arm, so solving does not move them.
    Limb() {
        GameObject* root = GameObject::Create("arm");
        upper = GameObject::Create("upper", root->transform())->transform();
        upper->SetLocalPosition(Vector3(0.0f, 1.4f, 0.0f));
        lower = GameObject::Create("lower", upper)->transform();
        lower->SetLocalPosition(Vector3(0.0f, -0.3f, 0.0f));
        end = GameObject::Create("end", lower)->transform();
        end->SetLocalPosition(Vector3(0.0f, -0.28f, 0.0f));
        target = GameObject::Create("target")->transform();
        hint = GameObject::Create("hint")->transform();
        hint->SetPosition(Vector3(0.0f, 1.1f, -1.0f));
        solver.upper = upper;
        solver.lower = lower;
        solver.end = end;
        solver.target = target;
        solver.bendHint = hint;
    }
    // The solver may only rotate the bones. A changed distance between the joints would mean that
    // it had stretched the limb to get there.
    void ExpectLengthsKept() const {
        EXPECT_NEAR(Vector3::Distance(upper->position(), lower->position()), 0.3f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(lower->position(), end->position()), 0.28f, 1e-4f);
    }

    Transform* upper = nullptr;
    Transform* lower = nullptr;
    Transform* end = nullptr;
    Transform* target = nullptr;
    Transform* hint = nullptr;
    LimbSolver solver;
};

class LimbReachTest : public Limb, public ::testing::WithParamInterface<Vector3> {};

TEST_P(LimbReachTest, ReachesReachableTargetsBendingTowardsTheHint) {
    target->SetPosition(GetParam());
    ASSERT_TRUE(solver.Solve());
    EXPECT_LT(Vector3::Distance(end->position(), GetParam()), 1e-3f);
    ExpectLengthsKept();
    // The elbow sticks out on the hint's side of the shoulder-hand line.
    const Vector3 line = (GetParam() - upper->position()).normalized();
    // Taking out the part along the shoulder-hand line leaves how far the elbow and the hint stand
    // off it. A positive dot product means that both are on the same side.
    const Vector3 elbowOut = Vector3::ProjectOnPlane(lower->position() - upper->position(), line);
    const Vector3 hintOut = Vector3::ProjectOnPlane(hint->position() - upper->position(), line);
    EXPECT_GT(Vector3::Dot(elbowOut, hintOut), 0.0f);
}

// Every target is nearer to the shoulder than the full reach of 0.58. The last one, at 0.575,
// leaves the elbow almost straight but still bent towards the hint.
INSTANTIATE_TEST_SUITE_P(Targets, LimbReachTest,
                         ::testing::Values(Vector3(0.2f, 1.0f, 0.3f), Vector3(0.0f, 0.9f, 0.1f),
                                           Vector3(0.3f, 1.6f, 0.2f), Vector3(-0.2f, 1.2f, 0.4f),
                                           Vector3(0.0f, 1.4f, 0.575f)));

TEST_F(Limb, StretchesStraightTowardsTargetsOutOfReach) {
    const Vector3 far(0.0f, 0.4f, 2.0f);
    target->SetPosition(far);
    ASSERT_TRUE(solver.Solve());
    // The hand must stop at full reach, 0.58 from the shoulder, on the line to the target.
    const Vector3 expected = upper->position() + (far - upper->position()).normalized() * 0.58f;
    EXPECT_LT(Vector3::Distance(end->position(), expected), 1e-3f);
    ExpectLengthsKept();

    // A target on the shoulder itself: as close as the bones allow, never NaN.
    target->SetPosition(upper->position());
    // With the target at distance 0 there is no direction to reach in, and normalising it could
    // give NaN.
    ASSERT_TRUE(solver.Solve());
    EXPECT_TRUE(end->position().IsFinite());
    EXPECT_TRUE(lower->position().IsFinite());
    // Fully folded, the two bones still leave the hand 0.3 - 0.28 = 0.02 from the shoulder.
    EXPECT_NEAR(Vector3::Distance(upper->position(), end->position()), 0.02f, 2e-3f);
    ExpectLengthsKept();
}

TEST_F(Limb, WeightBlendsTheReachAndMissingBonesRefuse) {
    target->SetPosition(Vector3(0.0f, 1.0f, 0.4f));
    const Vector3 start = end->position();
    solver.weight = 0.0f;
    // Unlike the aim solver, the limb solver returns true at weight 0, and it leaves the hand
    // exactly where it was.
    EXPECT_TRUE(solver.Solve());
    EXPECT_EQ(end->position(), start);
    solver.weight = 0.5f;
    ASSERT_TRUE(solver.Solve());
    // The weight blends the hand's position and not the joint angles: half-way from (0, 0.82, 0)
    // to (0, 1, 0.4) is (0, 0.91, 0.2). `start` still holds because the solve at weight 0 changed
    // nothing.
    EXPECT_LT(Vector3::Distance(end->position(), Vector3::Lerp(start, target->position(), 0.5f)), 1e-3f);

    // Only the upper bone is set, and an incomplete limb must be refused with false.
    LimbSolver broken;
    broken.upper = upper;
    EXPECT_FALSE(broken.Solve());
}

}  // namespace
