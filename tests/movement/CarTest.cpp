// Cars: presence by camera distance, getting in and out, damage, destruction and ramming.
#include <cmath>

#include "combat/Blast.h"
#include "combat/Bullet.h"
#include "content/templates/CombatEffects.h"
#include "platform/core/ObjectPool.h"
#include "movement/CarFixture.h"

namespace {

// Adds nothing to the fixture; it gives these tests their own suite name.
class Car : public CarFixture {};

bool InPhysics(CarController* car) {
    // A ray straight down through the roof finds the car only while it takes part in physics.
    RaycastHit hit;
    // Starts 5 m above the car and reaches 10 m down, so it ends 5 m below the car's origin.
    const Vector3 top = car->transform()->position() + Vector3(0, 5, 0);
    // Only the vehicle layer is in the mask, so the ground or the player cannot stop the ray.
    // Comparing the rigidbody then rejects a hit on another car.
    return Physics::Raycast(top, Vector3::down(), hit, 10.0f, 1 << content::kVehicleLayer,
                            QueryTriggerInteraction::Ignore) &&
           hit.rigidbody == car->_rigidbody.get();
}

TEST_F(Car, FarCarsLeavePhysicsAndComeBackWhenTheCameraNears) {
    CarController* car = SpawnCar({0.0f, kPlain, 0.0f});
    ASSERT_NE(car, nullptr);
    // The camera stands about 200 m away, beyond the car's appearing distance.
    EXPECT_FALSE(car->Enable);
    // The object still exists while it is far away; its body is switched off and its visible part
    // hidden.
    EXPECT_FALSE(car->_rigidbody->enabled());
    EXPECT_FALSE(InPhysics(car));
    EXPECT_FALSE(car->OK->activeInHierarchy());

    PlacePlayer({0.0f, kPlain, -20.0f});
    // Longer than the second after which SpawnCar expects the presence check, so the car has had
    // time to notice the new distance.
    Run(1.2);
    EXPECT_TRUE(car->Enable);
    EXPECT_TRUE(InPhysics(car));
    EXPECT_TRUE(car->OK->activeInHierarchy());
    EXPECT_FALSE(car->Destroyed->activeInHierarchy());  // the wrecked body stays hidden
    EXPECT_FALSE(car->Particle1->activeInHierarchy());

    // Moves away again to show that the switch works in both directions, and not only for a newly
    // spawned car.
    PlacePlayer({0.0f, kPlain, -250.0f});
    Run(1.2);
    EXPECT_FALSE(InPhysics(car));
}

TEST_F(Car, ParkedOnTheHillsideItHoldsItsBrakeAndSleeps) {
    // Halfway up the hill, nose down the slope.
    PlacePlayer({0.0f, kPlain, 10.0f});
    // At z = 40 the spot is 20 m from the hill's centre, half its radius, so the ground is 300 + 8
    // * 0.5 * (1 + 0) = 304 m. Yaw 180 points the nose towards -z, downhill.
    CarController* car = SpawnCar({0.0f, GroundHeight(0, kHillZ - 20), kHillZ - 20}, 180.0f);
    // Six seconds let the suspension settle before the reference position is taken; after that,
    // ten seconds may move the car by less than 5 cm.
    Run(6.0);
    const Vector3 settled = car->transform()->position();
    Run(10.0);
    EXPECT_LT(Vector3::Distance(car->transform()->position(), settled), 0.05f);
    EXPECT_TRUE(car->_rigidbody->IsSleeping());
}

// The limit is inclusive: 5.0 still offers the button and 4.9 does not. Each case is tried on the
// same car, from a fresh approach.
TEST_F(Car, EnterButtonNeedsFiveHealth) {
    struct Case {
        float health;
        bool offered;
    } cases[] = {{500.0f, true}, {5.0f, true}, {4.9f, false}, {-10.0f, false}};
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f}, 90.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        // Written straight to the field, so the case tests the button's health check without going
        // through TakeDamage.
        car->HEALTH = c.health;
        // Stand facing the car's left side, then press enter (keyboard F and the button alike).
        const Vector3 beside = car->transform()->position() - car->transform()->right() * 2.2f;
        PlacePlayer(Vector3(beside.x, kPlain, beside.z), Quaternion::LookRotation(car->transform()->right()).eulerAngles().y);
        Frames(3);
        EXPECT_EQ(Shown(handle->EnterButton), c.offered);
        // The car is found in the refused cases too; health withholds the button, not the
        // detection.
        EXPECT_EQ(handle->Car.get(), car);
        input.TapKey(KeyCode::F);
        Frames(2);
        EXPECT_EQ(handle->Driving, c.offered);
        // Back on foot before the next case, which needs the player standing beside the car.
        if (handle->Driving) {
            handle->GetOut();
            Frames(2);
        }
    }
    // Walking away hides the button.
    PlacePlayer({30.0f, kPlain, -60.0f});
    Frames(3);
    EXPECT_FALSE(Shown(handle->EnterButton));
    EXPECT_EQ(handle->Car.get(), nullptr);
}

TEST_F(Car, TheCarProbeFindsTheCarFromEveryPlaceAroundItThatItsSweepReaches) {
    // The player stands on a ring of places round a car, facing several ways; the car it offers
    // must be the one a sweep of its probe meets (a ball of 0.3 m from 1 m above the feet, 3 m ahead).
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f}, 30.0f);
    // A further second for the car to come to rest, since the ring is built round its position.
    Frames(60);
    // Clears bits 2 and 8, so the sweep passes through whatever is on those two layers.
    const int mask = ~((1 << 2) | (1 << 8));
    int offered = 0, refused = 0;
    // 5 distances * 12 places * 4 turns make 240 stances, some in reach of the probe and some not.
    for (float distance : {1.9f, 2.6f, 3.4f, 4.2f, 6.0f}) {
        for (int around = 0; around < 12; ++around) {
            for (float turn : {0.0f, 25.0f, -25.0f, 60.0f}) {
                const float a = around * 30.0f * Mathf::Deg2Rad;
                const Vector3 centre = car->transform()->position();
                const Vector3 at(centre.x + std::sin(a) * distance, kPlain, centre.z + std::cos(a) * distance);
                // With x as the first argument the angle is counted from +z, as yaw is. Standing
                // at +x of the car gives atan2(-d, 0) = -90 degrees, which faces it; turn is then
                // added to look aside.
                const float yaw = Mathf::Atan2(centre.x - at.x, centre.z - at.z) * Mathf::Rad2Deg + turn;
                PlacePlayer(at, yaw);
                Frames(2);
                Transform* t = handle->transform();
                RaycastHit hit;
                // Swept from where the player actually stands after the two frames, not from the
                // place asked for, because physics may have moved him.
                const bool meets = Physics::SphereCast(t->position() + Vector3::up(), 0.3f, t->forward(), hit, 3.0f, mask,
                                                       QueryTriggerInteraction::Ignore) &&
                                   hit.rigidbody == car->_rigidbody.get();
                // Checks both directions: a car that is met must be offered, and one that is
                // missed must not be.
                EXPECT_EQ(handle->Car.get() == car, meets) << distance << " m, " << around * 30 << " deg, turned " << turn;
                (meets ? offered : refused)++;
            }
        }
    }
    // Without these two counts the loop could pass with the sweep meeting the car everywhere or
    // nowhere.
    EXPECT_GT(offered, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(Car, EnteringSeatsThePlayerAndHandsOverControlsAndCamera) {
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f});
    auto* shooter = player->GetComponent<ShootBehaviour>();
    auto* mover = player->GetComponent<MoveBehaviour>();
    const float footMass = body->mass();
    // Records which on-foot buttons were showing before entry, so the exit can be checked against
    // that state instead of assuming all of them were visible.
    std::vector<bool> footShown;
    for (const auto& b : handle->playerControlRig) footShown.push_back(Shown(b));
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    EXPECT_TRUE(car->Drivable);
    EXPECT_EQ(car->driver.get(), player->gameObject());
    EXPECT_EQ(player->transform()->parent(), car->sheet1.get());
    EXPECT_FALSE(shooter->enabled());
    EXPECT_FALSE(mover->enabled());
    // Collisions between layers 8 and 11 are off during the drive and must be on again after
    // GetOut. This is a global physics setting, so leaving it off would affect other objects on
    // those layers.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 11));
    ASSERT_TRUE(car->carCamera);
    EXPECT_TRUE(car->carCamera->enabled());
    EXPECT_EQ(car->carCamera->target.get(), car->transform());
    EXPECT_FALSE(car->playerCamera->enabled());
    EXPECT_FALSE(Shown(handle->EnterButton));
    for (const auto& b : handle->carControlRig) EXPECT_TRUE(Shown(b));
    for (const auto& b : handle->playerControlRig) EXPECT_FALSE(Shown(b)) << b->name();
    Run(1.0);
    // Still on the seat a second later, so he stays with the car and is not merely placed there
    // once.
    EXPECT_LT(Vector3::Distance(player->transform()->position(), car->sheet1->position()), 0.05f);

    handle->GetOut();
    Frames(2);
    EXPECT_FALSE(handle->Driving);
    EXPECT_FALSE(car->Drivable);
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_TRUE(shooter->enabled());
    EXPECT_TRUE(mover->enabled());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
    EXPECT_FLOAT_EQ(body->mass(), footMass);
    EXPECT_TRUE(car->playerCamera->enabled());
    EXPECT_FALSE(car->carCamera->enabled());
    for (const auto& b : handle->carControlRig) EXPECT_FALSE(Shown(b));
    // The on-foot buttons come back as they were (the weapon HUD hides some of its own).
    for (size_t i = 0; i < footShown.size(); ++i)
        EXPECT_EQ(Shown(handle->playerControlRig[i]), footShown[i]) << handle->playerControlRig[i]->name();
    // Out by the free left side, upright.
    const Vector3 local = car->transform()->InverseTransformPoint(player->transform()->position());
    // In the car's own frame negative x is its left, so this holds whichever way the car points.
    EXPECT_NEAR(local.x, -2.0f, 0.3f);
    EXPECT_GT(player->transform()->up().y, 0.99f);
}

// Signed speed along the nose decides, not its size: -15 lets him out while 12 does not. The cases
// place the limit between 9 and 12 m/s.
TEST_F(Car, ExitIsRefusedAtSpeedForwardButNotInReverse) {
    struct Case {
        float forward;  // m/s along the car's nose
        bool leaves;
    } cases[] = {{12.0f, false}, {9.0f, true}, {-15.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        PlacePlayer({0.0f, kPlain, -60.0f});
        CarController* car = SpawnCar({0.0f, kPlain, -50.0f});
        Enter(car);
        ASSERT_TRUE(handle->Driving);
        car->_rigidbody->SetVelocity(car->transform()->forward() * c.forward);
        input.Tap("CarExit");
        // One frame only, so the car has barely slowed when the exit is judged.
        Frames(1);
        EXPECT_EQ(handle->Driving, !c.leaves);
        // The refused case still has to leave the seat before the car under him is destroyed; the
        // next case spawns its own car on the same spot.
        if (handle->Driving) handle->GetOut();
        Object::Destroy(car->gameObject());
        Frames(2);
    }
}

TEST_F(Car, GettingOutUsesTheRightSideWhenTheLeftIsBlocked) {
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f});
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    GameObject* wall = GameObject::Create("Wall");
    // The wall is centred 2 m to the left, just where the player would otherwise be set down.
    wall->transform()->SetPosition(car->transform()->position() - car->transform()->right() * 2.0f);
    wall->AddComponent<BoxCollider>()->SetSize({0.5f, 4.0f, 6.0f});
    // No frame runs between building the wall and GetOut, so its new position must be handed to
    // physics here for the exit check to see it.
    Physics::SyncTransforms();
    handle->GetOut();
    const Vector3 local = car->transform()->InverseTransformPoint(player->transform()->position());
    EXPECT_NEAR(local.x, 2.0f, 0.3f);
}

TEST_F(Car, DrivingIntoTheWaterThrowsThePlayerOut) {
    // Down the bank into the basin, whose floor lies under the water.
    const float x = kBasinX - 10.0f;
    PlacePlayer({x, GroundHeight(x, 0.0f), -10.0f});
    // At x = -260 the bank has dropped 10 * 0.3 = 3 m, to 297 m. Yaw -90 faces -x, further down,
    // and the ground passes the 290 m water level near x = -283.
    CarController* car = SpawnCar({x, GroundHeight(x, 0.0f), 0.0f}, -90.0f);
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    input.SetAxis("Vertical", 1.0f);
    bool ejected = false;
    // Gives the drive at most 20 s, so a car that never reaches the water fails the assertion
    // instead of hanging the test.
    for (int n = 0; n < 60 * 20 && !ejected; ++n) {
        Frames(1);
        ejected = !handle->Driving;
    }
    input.ClearAxis("Vertical");
    ASSERT_TRUE(ejected);
    EXPECT_LE(car->transform()->position().y, 290.5f);
    EXPECT_EQ(player->transform()->parent(), nullptr);
}

TEST_F(Car, DoorHitsSpareTheBodyUntilTheDoorFallsOff) {
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f});
    car->TakeDamage(60.0f, "door_lf_ok");
    EXPECT_FLOAT_EQ(car->LDHealth, 40.0f);
    EXPECT_FLOAT_EQ(car->HEALTH, 500.0f);
    EXPECT_TRUE(Shown(car->LDoor));
    // The second 60 exceeds the 40 left, so the door goes. The 20 too many is not passed on to the
    // body, which stays at 500.
    car->TakeDamage(60.0f, "door_lf_ok");
    EXPECT_FALSE(Shown(car->LDoor));
    EXPECT_TRUE(Shown(car->RDoor));
    EXPECT_FLOAT_EQ(car->RDHealth, 100.0f);
    EXPECT_FLOAT_EQ(car->HEALTH, 500.0f);

    // The body smokes from 200 and loses its bonnet from 120.
    struct Step {
        float damage;
        bool smoke, bonnet;
    } steps[] = {{299.0f, false, true}, {1.0f, true, true}, {79.0f, true, true}, {1.0f, true, false}};
    // The steps straddle both limits by one point: 500 falls to 201, 200, 121 and 120, so smoke
    // starts at exactly 200 and the bonnet goes at exactly 120.
    for (const Step& s : steps) {
        car->TakeDamage(s.damage, "Car");
        SCOPED_TRACE(car->HEALTH);
        EXPECT_EQ(Shown(car->Particle1), s.smoke);
        EXPECT_EQ(Shown(car->Bonnet), s.bonnet);
    }
}

TEST_F(Car, ShotsAndBlastsReachTheDoorTheyHitOrTheBody) {
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f});
    Transform* t = car->transform();
    // Fires one pooled bullet from a point to its aim point, then runs 0.2 s so the hit has landed
    // when the caller reads the health.
    auto shoot = [&](const Vector3& at, const Vector3& from) {
        GameObject* go = ObjectPool::Active().Spawn(content::BulletTemplate(), from, Quaternion::identity());
        go->GetComponent<Bullet>()->Shoot(from, at, 300.0f, 30.0f, "Shooter", 4, RaycastHit{}, 2, nullptr);
        Run(0.2);
    };
    // Through the left front door's panel, from the left.
    const Vector3 door = car->LDoor->transform()->position() - t->forward() * 0.55f;
    // Fired from 10 m out on the left, so the door is the first part of the car in the way: 100 -
    // 30 = 70, and the body keeps its 500.
    shoot(door, door - t->right() * 10.0f);
    EXPECT_FLOAT_EQ(car->LDHealth, 70.0f);
    EXPECT_FLOAT_EQ(car->HEALTH, 500.0f);
    // Into the rear wing behind the right door, from the right.
    const Vector3 wing = t->position() + Vector3(0, 0.5f, 0) - t->forward() * 1.4f;
    shoot(wing, wing + t->right() * 10.0f);
    EXPECT_FLOAT_EQ(car->HEALTH, 470.0f);
    EXPECT_FLOAT_EQ(car->LDHealth, 70.0f);

    // A blast beside the right door: each collider it reaches takes its share, the door by its name.
    GameObject* grenade = GameObject::Create("Grenade");
    grenade->transform()->SetPosition(car->RDoor->transform()->position() - t->forward() * 0.55f + t->right() * 1.5f);
    // The damage is read with no frame in between, so BlastThis has to apply it within the call.
    // The checks ask only that both values fall, not by how much.
    grenade->AddComponent<Blast>()->BlastThis();
    EXPECT_LT(car->RDHealth, 100.0f);
    EXPECT_LT(car->HEALTH, 470.0f);
}

TEST_F(Car, DestroyedWithThePlayerInsideItHurtsHimAndIsRemovedLater) {
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f});
    // Set before the wreck, because this test needs the player's health to be able to run out.
    gc->CanDie = true;
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    // One point more than the car's 500. The checks up to the next Frames call run without a
    // frame, so ejection, harm and the swap to the wrecked body must all happen inside TakeDamage.
    car->TakeDamage(501.0f, "Car");
    EXPECT_FALSE(handle->Driving);
    EXPECT_FALSE(car->Drivable);
    // Health is not held at zero: the 110 of harm leaves -10.
    EXPECT_FLOAT_EQ(player->Health, 100.0f - 110.0f);
    EXPECT_EQ(player->KillerName, "ZONE");
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_NEAR(player->transform()->position().y, car->transform()->position().y + 2.0f, 0.1f);
    EXPECT_FALSE(Shown(car->OK));
    EXPECT_TRUE(Shown(car->Destroyed));
    EXPECT_FLOAT_EQ(car->_rigidbody->mass(), 100.0f);
    // Destroyed objects go at the end of a frame, so the wheels can be checked only after one has
    // run.
    Frames(1);
    EXPECT_EQ(car->FL.get(), nullptr);
    EXPECT_TRUE(car->GetComponentsInChildren<WheelCollider>(true).empty());

    // A Ref turns false once its object is destroyed, so it can be tested at the end, when the raw
    // car pointer no longer may be used.
    Ref<GameObject> wreck = car->gameObject();
    // Counted after the wheels have gone, so the later drop by one is a collider of the wreck
    // itself.
    const size_t colliders = wreck->GetComponents<Collider>().size();
    // The wreck keeps its colliders at 39 s, has lost one by 41 s and is gone by 51 s.
    Run(39.0);
    EXPECT_EQ(wreck->GetComponents<Collider>().size(), colliders);
    Run(2.0);
    ASSERT_TRUE(wreck);
    EXPECT_EQ(wreck->GetComponents<Collider>().size(), colliders - 1);
    Run(10.0);
    EXPECT_FALSE(wreck);
}

TEST_F(Car, APlayerWhoSurvivesTheWreckWalksAway) {
    PlacePlayer({0.0f, kPlain, -20.0f});
    CarController* car = SpawnCar({0.0f, kPlain, -10.0f});
    gc->CanDie = true;
    player->TestMode = true;  // health never falls below 2
    Enter(car);
    ASSERT_TRUE(handle->Driving);
    // More than the car can take, as in the test before, but here the player lives, so his scripts
    // and buttons must come back.
    car->TakeDamage(600.0f, "Car");
    EXPECT_FALSE(handle->Driving);
    EXPECT_GE(player->Health, 0.0f);
    EXPECT_TRUE(player->GetComponent<MoveBehaviour>()->enabled());
    EXPECT_TRUE(player->GetComponent<ShootBehaviour>()->enabled());
    EXPECT_TRUE(Shown(handle->playerControlRig.front()));  // "Fire1" is back
}

TEST_F(Car, RammingHurtsBotsFromEightMetresASecond) {
    struct Case {
        float speed;
        // Harm comes in whole portions whose size depends on the speed band: none at 6 m/s, 10 at
        // 12 and 50 at 24.
        float perStep;  // 0: no harm
    } cases[] = {{6.0f, 0.0f}, {12.0f, 10.0f}, {24.0f, 50.0f}};
    gc->CanDie = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        PlacePlayer({0.0f, kPlain, -60.0f});
        CarController* car = SpawnCar({0.0f, kPlain, -50.0f});
        Enter(car);
        ASSERT_TRUE(handle->Driving);
        // SpawnBot runs frames until the bot has landed, so the car gets its speed only
        // afterwards; otherwise it would arrive too early.
        AIController* bot = SpawnBot("Target", car->transform()->position() + car->transform()->forward() * 8.0f);
        ASSERT_NE(bot, nullptr);
        const float before = bot->HEALTH;
        car->_rigidbody->SetVelocity(car->transform()->forward() * c.speed);
        // The first blow tells the speed band (the car slows down once it has hit).
        float first = 0.0f;
        // At a steady 12 m/s the 8 m take about 0.67 s, within the 60 frames. The loop ends at the
        // first loss, before later blows at a lower speed can mix in.
        for (int n = 0; n < 60 && first == 0.0f; ++n) {
            const float h = bot->HEALTH;
            Frames(1);
            first = h - bot->HEALTH;
        }
        Run(0.5);
        if (c.perStep == 0.0f) {
            EXPECT_FLOAT_EQ(before - bot->HEALTH, 0.0f);
        } else {
            // One frame may hold several blows, so multiples pass: at 12 m/s a loss of 10 or 20 is
            // accepted, while 15 leaves a remainder of 5 and fails.
            EXPECT_TRUE(std::fmod(first, c.perStep) < 0.01f && first >= c.perStep) << first;
            EXPECT_EQ(bot->KillerName, player->gameObject()->name());
            EXPECT_EQ(bot->Killer_WEPAON_ID, 10);
        }
        handle->GetOut();
        Object::Destroy(car->gameObject());
        Object::Destroy(bot->gameObject());
        // SpawnBot put the bot's pointer in this list, so it is emptied before the next frames,
        // when the destroyed bot would still be listed.
        gc->enemy.clear();
        Frames(2);
    }
}

}  // namespace
