// Baking from a scene's own content: static colliders are the ground and the obstacles, triggers
// and colliders of moving bodies are not, and OffMeshLink components become links.
#include "NavTestSupport.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace navtest;

namespace {

class NavSceneTest : public NavFixture {
protected:
    GameObject* Box(const char* name, const Vector3& center, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
};

TEST_F(NavSceneTest, StaticCollidersAndLinksMakeTheMesh) {
    Box("ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    Box("wall", Vector3(0, 1, 0), Vector3(2, 2, 2 * kWallHalfLength));
    Box("platform", kPlatformCenter, kPlatformSize);
    // A trigger volume and a crate on a body stand across the far side; neither blocks the way.
    Box("trigger", Vector3(-10, 1, -15), Vector3(1, 2, 8))->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("crate", Vector3(-14, 1, -15), Vector3(1, 2, 8))->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* ladder = GameObject::Create("ladder");
    GameObject* bottom = GameObject::Create("bottom", ladder->transform());
    GameObject* top = GameObject::Create("top", ladder->transform());
    bottom->transform()->SetPosition(Vector3(5.5f, 0, 0));
    top->transform()->SetPosition(Vector3(8.5f, 3, 0));
    OffMeshLink* link = ladder->AddComponent<OffMeshLink>();
    link->startTransform = bottom->transform();
    link->endTransform = top->transform();
    // A disabled link is left out.
    OffMeshLink* off = GameObject::Create("off")->AddComponent<OffMeshLink>();
    off->startTransform = top->transform();
    off->endTransform = bottom->transform();
    off->SetEnabled(false);

    LogCapture log;
    ASSERT_TRUE(System().BuildFromScene(TestSettings(), Options()));
    EXPECT_TRUE(log.Contains("gives 3 static colliders, 36 triangles, 1 off-mesh links"));

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-6, 0, 2), Vector3(6, 0, -2), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.Length(), 20.0f);  // round the wall
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-18, 0, -15), Vector3(-6, 0, -15), NavMesh::AllAreas, path));
    EXPECT_EQ(path.corners.size(), 2u);  // straight through the trigger and the crate
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-6, 0, 12), kPlatformTop, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);  // up the ladder
}

TEST_F(NavSceneTest, SceneWithoutCollidersGivesNoMesh) {
    GameObject::Create("empty");
    LogCapture log;
    EXPECT_FALSE(System().BuildFromScene(TestSettings(), Options()));
    EXPECT_FALSE(System().hasMesh());
    EXPECT_TRUE(log.Contains("nothing to bake"));
}

}  // namespace
