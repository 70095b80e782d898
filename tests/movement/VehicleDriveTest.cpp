// Driving: a car driven along the road and over the hill stays on its wheels and on the ground,
// keeps to its speed limits, and its wheel models follow the physics wheels with skid sounds.
#include "movement/CarFixture.h"
#include "movement/WheelAlign.h"
#include "platform/audio/AudioSource.h"

namespace {

class Vehicle : public CarFixture {};

TEST_F(Vehicle, DrivenOverTheRoadAndTheHillFor30SecondsItNeitherFlipsNorFallsThrough) {
    // On the road, heading north towards the hill.
    PlacePlayer({0.0f, kPlain, -190.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -180.0f});
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    input.SetAxis("Vertical", 1.0f);
    const Vector3 start = car->transform()->position();
    float topSpeed = 0.0f, highest = 0.0f, lowestClearance = 100.0f, lowestUp = 1.0f;
    bool crossedHill = false;
    for (int n = 0; n < 60 * 30; ++n) {
        // Straight over the hill, then round in a wide circle on the plain.
        if (n == 60 * 14) input.SetAxis("Horizontal", 0.5f);
        Frames(1);
        const Vector3 p = car->transform()->position();
        ASSERT_LT(std::fabs(p.x), kHalf - 10.0f);
        ASSERT_LT(std::fabs(p.z), kHalf - 10.0f);
        const float ground = GroundHeight(p.x, p.z);
        lowestClearance = std::min(lowestClearance, p.y - ground);
        highest = std::max(highest, p.y - kPlain);
        if (std::fabs(p.z - kHillZ) < 2.0f && std::fabs(p.x) < 5.0f) crossedHill = true;
        if (p.z < kHillZ - kHillRadius) topSpeed = std::max(topSpeed, car->ForwardSpeed());  // on the flat road
        if (std::fabs(ground - kPlain) < 0.01f) lowestUp = std::min(lowestUp, car->transform()->up().y);
    }
    input.ClearAxis("Vertical");
    input.ClearAxis("Horizontal");
    EXPECT_TRUE(handle->Driving);
    EXPECT_TRUE(crossedHill);
    EXPECT_GT(highest, kHillHeight * 0.8f);
    EXPECT_GT(lowestClearance, -0.3f);  // the body's origin sits at axle height: never under the ground
    EXPECT_GT(lowestUp, 0.8f);          // on its wheels on flat ground
    EXPECT_GT(Vector3::Distance(start, car->transform()->position()), 50.0f);
    // Flat out the rear wheels turn at about MaxSpeed revolutions per minute.
    const float limit = car->MaxSpeed / 60.0f * 2.0f * 3.14159265f * car->BL->radius();
    EXPECT_GT(topSpeed, limit * 0.7f);
    EXPECT_LT(topSpeed, limit * 1.2f);
}

TEST_F(Vehicle, ReverseIsLimitedToBackSpeedAndTheBrakeStopsTheCar) {
    PlacePlayer({0.0f, kPlain, -190.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -100.0f});
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    input.SetAxis("Vertical", -1.0f);
    float fastest = 0.0f;
    for (int n = 0; n < 60 * 8; ++n) {
        Frames(1);
        fastest = std::min(fastest, car->ForwardSpeed());
    }
    input.ClearAxis("Vertical");
    const float limit = car->BackSpeed / 60.0f * 2.0f * 3.14159265f * car->BL->radius();
    EXPECT_LT(fastest, -limit * 0.7f);
    EXPECT_GT(fastest, -limit * 1.2f);
    input.Hold("Jump");
    Run(3.0);
    input.Release("Jump");
    EXPECT_LT(car->_rigidbody->velocity().magnitude(), 0.5f);
}

TEST_F(Vehicle, SteeringNarrowsWithSpeed) {
    PlacePlayer({0.0f, kPlain, -190.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -180.0f});
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    input.SetAxis("Horizontal", 1.0f);
    Run(0.5);  // the keyboard axis eases in
    EXPECT_NEAR(car->FL->steerAngle(), car->Steer, 0.5f);
    EXPECT_FLOAT_EQ(car->FR->steerAngle(), car->FL->steerAngle());
    EXPECT_FLOAT_EQ(car->BL->steerAngle(), 0.0f);
    car->_rigidbody->SetVelocity(car->transform()->forward() * 15.0f);
    Frames(1);
    const float speed = car->_rigidbody->velocity().magnitude();
    EXPECT_NEAR(car->FL->steerAngle(), car->Steer / (speed * 0.2f), 0.5f);
    input.ClearAxis("Horizontal");
}

class Wheel : public CarFixture {};

TEST_F(Wheel, ModelsFollowTheirWheelsAndSkidInAHardTurnThenFallSilent) {
    PlacePlayer({0.0f, kPlain, -190.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -180.0f});
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    std::vector<WheelAlign*> wheels = car->GetComponentsInChildren<WheelAlign>();
    ASSERT_EQ(wheels.size(), 4u);
    input.SetAxis("Vertical", 1.0f);
    bool skidded = false;
    for (int n = 0; n < 60 * 9; ++n) {
        if (n == 60 * 6) input.SetAxis("Horizontal", 1.0f);
        if (n == 60 * 7) {
            input.ClearAxis("Vertical");
            input.Hold("Jump");
        }
        Frames(1);
        for (WheelAlign* w : wheels) skidded = skidded || w->audioSource->isPlaying();
    }
    input.Release("Jump");
    EXPECT_TRUE(skidded);
    for (WheelAlign* w : wheels) {
        Vector3 p;
        Quaternion q;
        w->CorrespondingCollider->GetWorldPose(p, q);
        EXPECT_LT(Vector3::Distance(w->transform()->position(), p), 0.001f);
    }
    // Stopped, every tyre falls silent.
    input.ClearAxis("Vertical");
    input.ClearAxis("Horizontal");
    input.Hold("Jump");
    Run(6.0);
    input.Release("Jump");
    for (WheelAlign* w : wheels) EXPECT_FALSE(w->audioSource->isPlaying());

    // A wheel model without its physics wheel switches itself off.
    wheels[0]->CorrespondingCollider = nullptr;
    Frames(1);
    EXPECT_FALSE(wheels[0]->enabled());
}

}  // namespace
