// A four-wheel car on raycast wheels: it settles on its springs, drives, turns and stops.
#include <cmath>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

// The slots of wheels have a fixed meaning: 0 and 1 are the front pair, 2 and 3 the rear pair,
// with the left wheel first in each. Drive picks wheels by these indices, so a new order in SetUp
// has to be matched there.
class VehicleTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The box is 1 high and centred at -0.5, so the road surface lies at y = 0 and heights in
        // the tests can be read as heights above the road.
        Box("road", {0, -0.5f, 0}, {400, 1, 400});
        car = GameObject::Create("car");
        car->transform()->SetPosition({0, 0.2f, 0});
        car->SetLayer(LayerMask::NameToLayer("Vehicle"));
        auto* body = car->AddComponent<BoxCollider>();
        body->SetSize({1.8f, 0.6f, 4.0f});
        // In car space the body reaches from y 0.5 to 1.1, above the bottom of the wheels, so the
        // car rests on its suspension and not on this box.
        body->SetCenter({0, 0.8f, 0});
        rb = Body(car, 1200.0f);
        // The centre of mass is put 0.5 below the middle of the body box, which makes the car
        // harder to tip over in the turning test.
        rb->SetCenterOfMass({0, 0.3f, 0});
        const Vector3 spots[4] = {{-0.8f, 0.5f, 1.3f}, {0.8f, 0.5f, 1.3f}, {-0.8f, 0.5f, -1.3f}, {0.8f, 0.5f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create(i < 2 ? "front" : "rear", car->transform());
            w->transform()->SetLocalPosition(spots[i]);
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->SetRadius(0.35f);
            wheels[i]->SetSuspensionDistance(0.3f);
        }
    }
    float ForwardSpeed() const { return Vector3::Dot(rb->velocity(), car->transform()->forward()); }
    // Motor torque goes to the rear wheels, steering to the front ones and the brake to all four.
    // Each call sets all three values, so a 0 clears what an earlier call left behind.
    void Drive(float motor, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->SetMotorTorque(i >= 2 ? motor : 0.0f);
            wheels[i]->SetBrakeTorque(brake);
            wheels[i]->SetSteerAngle(i < 2 ? steer : 0.0f);
        }
    }

    GameObject* car = nullptr;
    Rigidbody* rb = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(VehicleTest, CarSettlesOnItsSuspension) {
    Step(100);
    float load = 0.0f;
    for (WheelCollider* w : wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->name(), "road");
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_GT(hit.normal.y, 0.99f);
        load += hit.force;
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        // The wheel centre sits one radius, 0.35, above a road at height 0.
        EXPECT_NEAR(pos.y, 0.35f, 0.01f) << "the wheel sits on the road";
    }
    // The four wheel forces together must match the weight: 1200 * 9.81 = 11772 N, give or take 5
    // %, about 589 N.
    EXPECT_NEAR(load, 1200.0f * 9.81f, 0.05f * 1200.0f * 9.81f) << "the springs carry the car";
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 1e-3f);
}

TEST_F(VehicleTest, MotorTorqueDrivesForwardSteeringTurnsRightAndBrakesStop) {
    // The car first settles on its springs, so the drop from its start height doesn't disturb the
    // drive.
    Step(50);
    // The torque is per wheel: two rear wheels at 800 / 0.35 give about 4570 N. For 1200 kg that
    // ideally means 7.6 m/s after 2 s, and the limits of 5 and 9 leave room for losses.
    Drive(800.0f, 0.0f, 0.0f);
    Step(100);  // 2 s of 4.6 kN: about 3.8 m/s^2
    const float speed = ForwardSpeed();
    EXPECT_GT(speed, 5.0f);
    EXPECT_LT(speed, 9.0f);
    EXPECT_GT(car->transform()->position().z, 4.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.1f) << "goes straight";
    EXPECT_GT(wheels[0]->rpm(), 100.0f) << "the wheels roll";
    // A wheel that rolls without slip turns once per circumference of 2.2 m. At 7 m/s that is 3.18
    // turns a second, or about 191 rpm.
    EXPECT_NEAR(wheels[0]->rpm(), speed / (2.0f * Mathf::PI * 0.35f) * 60.0f, 15.0f);

    Drive(300.0f, 0.0f, 20.0f);
    Step(75);
    const Vector3 heading = car->transform()->forward();
    // The x part of the heading is the sine of the turn from +z, so 0.3 asks for at least 17
    // degrees to the right.
    EXPECT_GT(heading.x, 0.3f) << "turned right";
    EXPECT_GT(car->transform()->position().x, 1.0f);
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 0.05f) << "stays on its wheels";

    Drive(0.0f, 3000.0f, 0.0f);
    Step(150);
    EXPECT_LT(rb->velocity().magnitude(), 0.2f);
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());
}

TEST_F(VehicleTest, ParkedCarSleepsThroughAMovingTriggerNobodyHearsAndWakesOtherwise) {
    struct Case {
        const char* what;
        bool trigger;
        bool heard;  // a behaviour on the car takes trigger calls
        bool wakes;
    };
    const Case cases[] = {
        {"a trigger nobody hears sweeps over it", true, false, false},
        {"a trigger the car hears sweeps over it", true, true, true},
        {"a solid collider moves beside it", false, false, true},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once. Running it again for each case points car, rb
        // and wheels at new objects, so no case starts with a car that an earlier one woke.
        SetUp();
        std::vector<std::string> log;
        if (c.heard) car->AddComponent<ContactLog>(&log);
        // Like the zone's wall: a static collider that moves every step, here a slab at the height
        // of the roof that slides along the road over the car.
        GameObject* mover = Box("mover", {0, 1.2f, 10}, {4, 0.5f, 6});
        if (c.trigger) mover->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Drive(0.0f, 1500.0f, 0.0f);
        Step(150);
        ASSERT_TRUE(rb->IsSleeping()) << c.what << ": a braked car at rest sleeps";
        bool woke = false;
        // The slab is 6 long and the car's nose is near z = 2, so the slab starts clear of the car
        // and overlaps it from i = 5, when its centre is at z = 4. The loop ends at the first step
        // that finds the car awake.
        for (int i = 0; i < 10 && !woke; ++i) {
            mover->transform()->SetPosition({0, 1.2f, 9.0f - i});
            Step();
            woke = !rb->IsSleeping();
        }
        EXPECT_EQ(woke, c.wakes) << c.what;
    }
}

TEST_F(VehicleTest, WheelPoseAndGroundHitOfAParkedCarFollowSteeringAndMoves) {
    Drive(0.0f, 1500.0f, 0.0f);
    Step(150);
    ASSERT_TRUE(rb->IsSleeping());
    Vector3 p0;
    Quaternion q0;
    wheels[0]->GetWorldPose(p0, q0);
    Vector3 p;
    Quaternion q;
    wheels[0]->GetWorldPose(p, q);
    EXPECT_EQ(p, p0);
    WheelHit before, hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(before));
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.forwardDir, before.forwardDir);

    // Steering a car that stays asleep turns the wheel on the spot, and its rolling direction.
    wheels[0]->SetSteerAngle(30.0f);
    // No Step runs between the steering change and this read, so the pose has to reflect the new
    // angle without waiting for the simulation.
    wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(Vector3::Distance(p, p0), 0.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(q0, q), 30.0f, 0.1f);
    // A wheel turned by 30 degrees has a forward x of sin 30 = 0.5, and 0.4 leaves some slack.
    EXPECT_GT((q * Vector3::forward()).x, 0.4f) << "turned right";
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(Vector3::Angle(before.forwardDir, hit.forwardDir), 30.0f, 0.5f);
    EXPECT_GT(hit.forwardDir.x, 0.4f);
    EXPECT_EQ(hit.collider, before.collider);

    // Moving the car (by its transform, before the physics hears of it) carries the wheel along.
    car->transform()->SetPosition(car->transform()->position() + Vector3(5, 0, 0));
    wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(p.x - p0.x, 5.0f, 1e-4f);
    // The move changes only the position, so the steering angle set above must still be in the
    // pose.
    EXPECT_NEAR(Quaternion::Angle(q0, q), 30.0f, 0.1f);
}

}  // namespace
}  // namespace phystest
