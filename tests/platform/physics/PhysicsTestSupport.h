#pragma once
// Shared pieces of the physics tests: a fixture with an engine and an empty active scene, and
// builders for the objects the tests put in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WarningLimiter.h"
#include "platform/physics/WheelCollider.h"

namespace phystest {

constexpr double kStep = 0.02;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Physics::ResetLayerCollisionMatrix();
        Physics::SetGravity({0, -9.81f, 0});
        Physics::SetQueriesHitTriggers(true);
        WarningLimiter::Reset();
        SceneManager::RegisterScene(0, "physics", [](Scene&) {});
        engine.LoadSceneNow(0);
    }
    void TearDown() override { Physics::ResetLayerCollisionMatrix(); }

    /// Runs `steps` frames of one fixed step each.
    void Step(int steps = 1) { engine.RunFrames(steps, kStep); }
    PhysicsWorld& World() { return SceneManager::GetActiveScene()->GetSystem<PhysicsWorld>(); }

    static GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                           Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    static GameObject* Sphere(const std::string& name, const Vector3& position, float radius) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    /// A dynamic body of `mass` kg with gravity as asked.
    static Rigidbody* Body(GameObject* go, float mass = 1.0f, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(gravity);
        return rb;
    }
    /// A flat terrain of `cells` x `cells` cells of `cellSize` metres with its corner at `origin`.
    static TerrainCollider* FlatTerrain(const Vector3& origin, int cells, float cellSize, float height = 0.0f) {
        GameObject* go = GameObject::Create("terrain");
        go->transform()->SetPosition(origin);
        auto* t = go->AddComponent<TerrainCollider>();
        t->SetHeights(cells + 1, cells + 1, cellSize,
                      std::vector<float>(static_cast<size_t>((cells + 1) * (cells + 1)), height));
        return t;
    }

    Engine engine;
};

/// Records physics callbacks as "<label>:<Hook>:<other object name>".
class ContactLog : public Behaviour {
public:
    explicit ContactLog(std::vector<std::string>* out) : out_(out) {}
    void OnTriggerEnter(Collider* other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider* other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.collider);
        lastEnter = c;
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

    Collision lastEnter;

private:
    void Add(const char* hook, Collider* other) {
        out_->push_back(gameObject()->name() + ":" + hook + ":" + (other ? other->gameObject()->name() : "?"));
    }
    std::vector<std::string>* out_;
};

}  // namespace phystest
