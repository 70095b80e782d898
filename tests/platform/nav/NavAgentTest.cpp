// NavMeshAgent as a planner: paths from the position it is given, re-planning off the corridor,
// off-mesh links found and completed, partial paths, and bad input.
#include <cmath>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/OffMeshLink.h"
#include "NavTestSupport.h"

using namespace navtest;

namespace {

const Vector3 kLinkStart(5.5f, 0, 0);
const Vector3 kLinkEnd(8.5f, 3, 0);

class NavAgentTest : public NavFixture {
protected:
    NavMeshAgent* MakeAgent(const Vector3& at) {
        GameObject* go = GameObject::Create("bot");
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    /// The test world with a ladder (an OffMeshLink in the scene) up onto the platform.
    void BuildWithLadder(bool bidirectional = true) {
        GameObject* ladder = GameObject::Create("ladder");
        GameObject* bottom = GameObject::Create("bottom", ladder->transform());
        GameObject* top = GameObject::Create("top", ladder->transform());
        bottom->transform()->SetPosition(kLinkStart);
        top->transform()->SetPosition(kLinkEnd);
        OffMeshLink* link = ladder->AddComponent<OffMeshLink>();
        link->startTransform = bottom->transform();
        link->endTransform = top->transform();
        link->biDirectional = bidirectional;
        link->userId = 42;
        NavBuildInput in = TestWorld();
        OffMeshLink::CollectLinks(ActiveScene(), in.links);
        ASSERT_EQ(in.links.size(), 1u);
        ASSERT_TRUE(BuildWorld(in));
    }
};

TEST_F(NavAgentTest, PlansFromItsPositionAndNeverMovesTheBody) {
    ASSERT_TRUE(BuildWorld(TestWorld()));
    const Vector3 start(-6, 0, 2), goal(6, 0, -2);
    NavMeshAgent* agent = MakeAgent(start);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(Vector3::Distance(agent->destination(), goal), 0.2f);
    // Same answer as the scene query.
    NavMeshPath expected;
    ASSERT_TRUE(NavMesh::CalculatePath(start, goal, NavMesh::AllAreas, expected));
    EXPECT_NEAR(agent->remainingDistance(), expected.Length(), 0.05f);
    const Vector3 corner = agent->steeringTarget();
    EXPECT_LT(Vector3::Distance(corner, expected.corners[1]), 0.05f);
    EXPECT_GT(std::fabs(corner.z), kWallHalfLength);  // round the end of the wall

    engine_.RunFrames(10, 1.0 / 60.0);
    EXPECT_EQ(agent->transform()->position(), start);
    EXPECT_EQ(agent->velocity(), Vector3::zero());

    // Walking along the path keeps the corner and shortens the distance.
    const Vector3 along = Vector3::MoveTowards(start, corner, 3.0f);
    const float before = agent->remainingDistance();
    agent->SetNextPosition(along);
    EXPECT_LT(Vector3::Distance(agent->nextPosition(), along), 0.1f);
    EXPECT_LT(Vector3::Distance(agent->steeringTarget(), corner), 0.05f);
    EXPECT_NEAR(agent->remainingDistance(), before - 3.0f, 0.1f);

    // Placed on the other side of the wall's far end, it plans again from there.
    const Vector3 elsewhere(3, 0, -15);
    agent->SetNextPosition(elsewhere);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    NavMeshPath fromThere;
    ASSERT_TRUE(NavMesh::CalculatePath(elsewhere, goal, NavMesh::AllAreas, fromThere));
    EXPECT_NEAR(agent->remainingDistance(), fromThere.Length(), 0.05f);

    // With updatePosition it follows its transform; without, the transform is ignored.
    agent->transform()->SetPosition(Vector3(-6, 0, 12));
    EXPECT_LT(Vector3::Distance(agent->nextPosition(), Vector3(-6, 0, 12)), 0.1f);
    agent->updatePosition = false;
    agent->transform()->SetPosition(Vector3(-15, 0, -15));
    EXPECT_LT(Vector3::Distance(agent->nextPosition(), Vector3(-6, 0, 12)), 0.1f);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
}

TEST_F(NavAgentTest, OffMeshLinkIsDetectedAndCompleted) {
    BuildWithLadder();
    const Vector3 goal(11, 3, 1);
    NavMeshAgent* agent = MakeAgent(Vector3(-6, 0, 12));
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_FALSE(agent->currentOffMeshLinkData().valid);

    // A little short of the link start: not on it yet, heading for it.
    agent->SetNextPosition(kLinkStart + Vector3(-2, 0, 0.5f));
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_LT(Vector3::Distance(agent->steeringTarget(), kLinkStart), 0.1f);

    agent->SetNextPosition(kLinkStart + Vector3(-0.2f, 0, 0.1f));
    ASSERT_TRUE(agent->isOnOffMeshLink());
    const OffMeshLinkData link = agent->currentOffMeshLinkData();
    EXPECT_TRUE(link.valid);
    EXPECT_TRUE(link.activated);
    EXPECT_EQ(link.userId, 42u);
    EXPECT_LT(Vector3::Distance(link.startPos, kLinkStart), 0.1f);
    EXPECT_LT(Vector3::Distance(link.endPos, kLinkEnd), 0.1f);
    EXPECT_LT(Vector3::Distance(agent->steeringTarget(), kLinkEnd), 0.1f);

    // The controller climbs (the body is moved mid-way); the agent stays at the link meanwhile.
    agent->transform()->SetPosition(Vector3(7, 1.5f, 0));
    EXPECT_TRUE(agent->isOnOffMeshLink());

    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_LT(Vector3::Distance(agent->nextPosition(), kLinkEnd), 0.2f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(Vector3::Distance(agent->steeringTarget(), goal), 0.2f);
    EXPECT_NEAR(agent->remainingDistance(), Vector3::Distance(kLinkEnd, goal), 0.2f);
}

TEST_F(NavAgentTest, LandingPastTheLinkCompletesItWhenAutoTraversing) {
    BuildWithLadder();
    const Vector3 goal(11, 3, 1);
    for (bool autoTraverse : {true, false}) {
        SCOPED_TRACE(autoTraverse ? "auto" : "manual");
        NavMeshAgent* agent = MakeAgent(kLinkStart);
        agent->autoTraverseOffMeshLink = autoTraverse;
        ASSERT_TRUE(agent->SetDestination(goal));
        ASSERT_TRUE(agent->isOnOffMeshLink());
        agent->transform()->SetPosition(kLinkEnd + Vector3(0.3f, 0, 0));
        EXPECT_EQ(agent->isOnOffMeshLink(), !autoTraverse);
        EXPECT_EQ(agent->nextPosition().y > 2.5f, autoTraverse);
        EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
        Object::Destroy(agent->gameObject());
        engine_.RunFrame(1.0 / 60.0);
    }
}

TEST_F(NavAgentTest, OneWayLinkGoesDownOnly) {
    // A one-way link from the platform down to the ground, and the ladder's ends swapped for it.
    NavBuildInput in = TestWorld();
    in.links.push_back({kLinkEnd, kLinkStart, false, 1, 0});
    ASSERT_TRUE(BuildWorld(in));
    NavMeshPath down, up;
    ASSERT_TRUE(NavMesh::CalculatePath(kPlatformTop, Vector3(-5, 0, 5), NavMesh::AllAreas, down));
    EXPECT_EQ(down.status, NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-5, 0, 5), kPlatformTop, NavMesh::AllAreas, up));
    EXPECT_EQ(up.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(up.corners.back().y, 0.5f);
}

TEST_F(NavAgentTest, UnreachableDestinationGivesPartialPath) {
    ASSERT_TRUE(BuildWorld(TestWorld()));
    NavMeshAgent* agent = MakeAgent(Vector3(-6, 0, 12));
    ASSERT_TRUE(agent->SetDestination(kPlatformTop));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    const NavMeshPath p = agent->path();
    ASSERT_FALSE(p.corners.empty());
    EXPECT_LT(p.corners.back().y, 0.5f);
    // At the foot of the platform.
    Bounds footprint(Vector3(kPlatformCenter.x, 0, kPlatformCenter.z), Vector3(kPlatformSize.x, 1, kPlatformSize.z));
    EXPECT_LT(std::sqrt(footprint.SqrDistance(Vector3(p.corners.back().x, 0, p.corners.back().z))), 1.0f);
    EXPECT_NEAR(agent->remainingDistance(), p.Length(), 1e-3f);
}

// Walls from alternate sides across a long strip: the path zig-zags through five gaps. Walked corner
// by corner, the steering corner read first is always the second corner of the whole path read after
// it, and the whole path is the scene query's from where the agent stands.
TEST_F(NavAgentTest, SteeringCornerLeadsTheWholePathWhileWalkingIt) {
    NavBuildInput in;
    AddPlane(in, Vector3(0, 0, 0), 60.0f, 20.0f);
    for (int i = 0; i < 5; ++i) {
        const float x = -20.0f + 10.0f * static_cast<float>(i), z = i % 2 == 0 ? 3.0f : -3.0f;
        AddBox(in, Vector3(x, 1, z), Vector3(1, 2, 14));
    }
    ASSERT_TRUE(BuildWorld(in));
    const Vector3 goal(27, 0, 0);
    NavMeshAgent* agent = MakeAgent(Vector3(-27, 0, 0));
    ASSERT_TRUE(agent->SetDestination(goal));
    ASSERT_GE(agent->path().corners.size(), 7u);
    for (int step = 0; step < 40 && agent->path().corners.size() > 2; ++step) {
        const Vector3 corner = agent->steeringTarget();
        const NavMeshPath whole = agent->path();
        ASSERT_GE(whole.corners.size(), 2u);
        EXPECT_EQ(corner, whole.corners[1]) << "step " << step;
        EXPECT_NEAR(agent->remainingDistance(), whole.Length(), 1e-3f);
        NavMeshPath expected;
        ASSERT_TRUE(NavMesh::CalculatePath(agent->nextPosition(), goal, NavMesh::AllAreas, expected));
        ASSERT_EQ(whole.corners.size(), expected.corners.size()) << "step " << step;
        for (size_t i = 0; i < whole.corners.size(); ++i)
            EXPECT_LT(Vector3::Distance(whole.corners[i], expected.corners[i]), 1e-3f);
        // Halfway to the corner, then just past it.
        const Vector3 at = agent->nextPosition();
        agent->SetNextPosition(step % 2 == 0 ? Vector3::Lerp(at, corner, 0.5f)
                                             : Vector3::MoveTowards(at, corner, Vector3::Distance(at, corner) + 0.3f));
    }
    EXPECT_EQ(agent->path().corners.size(), 2u);  // walked to the last gap: straight on to the goal
}

TEST_F(NavAgentTest, CornersWorkedOutWhenReadMatchCornersWorkedOutAtOnce) {
    // Two agents take the same seeded calls near the ladder: one is read after every call, the other
    // only now and then. What the second shows when read must be what the first showed.
    BuildWithLadder();
    const Vector3 goals[] = {{11, 3, 1}, {-8, 0, 12}, {6, 0, -12}, {9, 3, -1.5f}};
    for (bool autoTraverse : {false, true}) {
        SCOPED_TRACE(autoTraverse ? "auto" : "manual");
        Random::InitState(autoTraverse ? 515 : 514);
        NavMeshAgent* eager = MakeAgent(Vector3(-6, 0, 12));
        NavMeshAgent* late = MakeAgent(Vector3(-6, 0, 12));
        for (NavMeshAgent* a : {eager, late}) a->autoTraverseOffMeshLink = autoTraverse;
        auto point = [&]() {
            switch (Random::Range(0, 4)) {
                case 0: return kLinkStart + Vector3(Random::Range(-0.4f, 0.4f), 0, Random::Range(-0.4f, 0.4f));
                case 1: return kLinkEnd + Vector3(Random::Range(-0.5f, 0.8f), 0, Random::Range(-0.5f, 0.5f));
                case 2: return Vector3(Random::Range(-15.0f, 15.0f), 0, Random::Range(-15.0f, 15.0f));
                default: return eager->nextPosition() + Vector3(Random::Range(-1.5f, 1.5f), 0, Random::Range(-1.5f, 1.5f));
            }
        };
        int links = 0;
        for (int i = 0; i < 300; ++i) {
            const int op = Random::Range(0, 6);
            const Vector3 p = point();
            const Vector3 goal = goals[Random::Range(0, 4)] + Vector3(Random::Range(0.0f, 0.3f), 0, 0);
            for (NavMeshAgent* a : {eager, late}) {
                switch (op) {
                    case 0: a->SetNextPosition(p); break;
                    case 1:
                        // A transform is followed when the agent is next asked: asked at once, so
                        // both see every move.
                        a->transform()->SetPosition(p);
                        a->isOnNavMesh();
                        break;
                    case 2: a->SetDestination(goal); break;
                    case 3: a->CompleteOffMeshLink(); break;
                    case 4: a->Warp(p); break;
                    default: a->isOnNavMesh(); break;
                }
            }
            eager->steeringTarget();
            if (eager->isOnOffMeshLink()) ++links;
            if (i % 4 != 3) continue;
            SCOPED_TRACE(testing::Message() << "call " << i);
            const Vector3 s1 = eager->steeringTarget(), s2 = late->steeringTarget();
            EXPECT_TRUE(s1.x == s2.x && s1.y == s2.y && s1.z == s2.z);
            EXPECT_EQ(eager->isOnOffMeshLink(), late->isOnOffMeshLink());
            EXPECT_EQ(eager->currentOffMeshLinkData().endPos, late->currentOffMeshLinkData().endPos);
            EXPECT_EQ(eager->pathStatus(), late->pathStatus());
            EXPECT_EQ(eager->path().corners, late->path().corners);
            EXPECT_EQ(eager->nextPosition(), late->nextPosition());
        }
        EXPECT_GT(links, 10);
        Object::Destroy(eager->gameObject());
        Object::Destroy(late->gameObject());
        engine_.RunFrame(1.0 / 60.0);
    }
}

TEST_F(NavAgentTest, NewMeshIsPickedUp) {
    ASSERT_TRUE(BuildWorld(TestWorld(true, false)));
    NavMeshAgent* agent = MakeAgent(Vector3(-6, 0, 2));
    ASSERT_TRUE(agent->SetDestination(Vector3(6, 0, -2)));
    const float aroundWall = agent->remainingDistance();
    // The wall is gone in the new mesh: the agent plans straight across.
    ASSERT_TRUE(BuildWorld(TestWorld(false, false)));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(agent->remainingDistance(), aroundWall - 5.0f);
    EXPECT_NEAR(agent->remainingDistance(), Vector3::Distance(Vector3(-6, 0, 2), Vector3(6, 0, -2)), 0.1f);
    // No mesh at all: off the mesh, nothing to follow.
    System().Clear();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavAgentTest, BadInputIsLoggedAndIgnored) {
    ASSERT_TRUE(BuildWorld(TestWorld()));
    const float nan = std::nanf("");
    NavMeshAgent* agent = MakeAgent(Vector3(-6, 0, 2));
    ASSERT_TRUE(agent->SetDestination(Vector3(6, 0, -2)));
    const float distance = agent->remainingDistance();
    {
        LogCapture log;
        EXPECT_FALSE(agent->SetDestination(Vector3(nan, 0, 0)));
        agent->SetNextPosition(Vector3(0, nan, 0));
        EXPECT_FALSE(agent->Warp(Vector3(Mathf::Infinity, 0, 0)));
        EXPECT_EQ(log.Count("non-finite"), 3);
        EXPECT_FLOAT_EQ(agent->remainingDistance(), distance);  // the path is kept
    }
    {
        LogCapture log;
        EXPECT_FALSE(agent->SetDestination(Vector3(0, 50, 0)));  // nowhere near the mesh
        EXPECT_TRUE(log.Contains("no navigation mesh near"));
    }
    // Warped off the mesh, it is off it and cannot plan.
    EXPECT_FALSE(agent->Warp(Vector3(100, 0, 100)));
    EXPECT_FALSE(agent->isOnNavMesh());
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination(Vector3(6, 0, -2)));
    EXPECT_TRUE(log.Contains("not on a navigation mesh"));
    EXPECT_TRUE(agent->Warp(Vector3(-6, 0, 2)));
    EXPECT_TRUE(agent->SetDestination(Vector3(6, 0, -2)));
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->SetDestination(Vector3(5, 0, 5)));
    EXPECT_TRUE(log.Contains("not active"));
}

}  // namespace

TEST_F(NavAgentTest, AgentKeptAcrossLoadsFollowsTheActiveScenesMesh) {
    SceneManager::RegisterScene(1, "navtest-next", [](Scene&) {});
    ASSERT_TRUE(BuildWorld(TestWorld(false, false)));
    NavMeshAgent* agent = MakeAgent(Vector3(-6, 0, 2));
    ASSERT_TRUE(agent->isOnNavMesh());
    Object::DontDestroyOnLoad(agent->gameObject());
    // The next scene has no mesh yet: the agent is off any mesh, then on the one built there.
    engine_.LoadSceneNow(1);
    EXPECT_FALSE(agent->isOnNavMesh());
    ASSERT_TRUE(BuildWorld(TestWorld(false, false)));
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(Vector3(6, 0, -2)));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // Back to a fresh first scene, empty again: the old scene's mesh is not used.
    engine_.LoadSceneNow(0);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
}
