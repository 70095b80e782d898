// Transform hierarchy maths: world/local conversions, reparenting, lookups and change versions.
#include "CoreTestSupport.h"
#include "platform/core/TransformWatcher.h"

using namespace coretest;

namespace {

using TransformTest = EngineTest;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation: equal components up to the overall sign (q and -q turn alike).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // Flips b when the two lie on opposite sides: for a = (0, 0, 0, 1) and b = (0, 0, 0, -1) the
    // dot product is -1, s becomes -1 and every difference is 0.
    const float s = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float worst = std::max({std::fabs(a.x - s * b.x), std::fabs(a.y - s * b.y), std::fabs(a.z - s * b.z),
                                  std::fabs(a.w - s * b.w)});
    EXPECT_LT(worst, tol);
}

TEST_F(TransformTest, ChildWorldPoseUnderARotatedScaledParentMatchesHandValues) {
    // Parent at (1,2,3), turned 90 degrees about up (so its +x points along world -z), scaled 2.
    Transform* parent = GameObject::Create("parent")->transform();
    parent->SetPosition({1, 2, 3});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("child", parent)->transform();

    struct Case {
        Vector3 local;
        Vector3 world;
    };
    // By hand: local (1,1,1) is scaled to (2,2,2), the turn takes x to -z and z to +x, giving
    // (2,2,-2), and the parent's position makes it (3,4,1).
    const Case cases[] = {
        {{0, 0, 0}, {1, 2, 3}},
        {{1, 0, 0}, {1, 2, 1}},
        {{0, 0, 1}, {3, 2, 3}},
        {{0, 1, 0}, {1, 4, 3}},
        {{1, 1, 1}, {3, 4, 1}},
    };
    for (const Case& c : cases) {
        child->SetLocalPosition(c.local);
        ExpectNear(child->position(), c.world);
        ExpectNear(parent->TransformPoint(c.local), c.world);
        ExpectNear(parent->InverseTransformPoint(c.world), c.local);
        child->SetPosition(c.world);
        ExpectNear(child->localPosition(), c.local);
    }
    child->SetLocalRotation(Quaternion::identity());
    // The child has no turn or scale of its own, so it shows the parent's: its +z points along
    // world +x, its +x along world -z, and its scale is 2.
    ExpectSameRotation(child->rotation(), Quaternion::Euler(0, 90, 0));
    ExpectNear(child->forward(), Vector3::right());
    ExpectNear(child->right(), Vector3::back());
    ExpectNear(child->lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, WorldAndLocalRoundTripThroughDeepNonUniformHierarchies) {
    Transform* a = GameObject::Create("a")->transform();
    a->SetLocalPositionAndRotation({3, -1, 2}, Quaternion::Euler(10, 40, -20));
    a->SetLocalScale({1.5f, 1.5f, 1.5f});
    Transform* b = GameObject::Create("b", a)->transform();
    b->SetLocalPositionAndRotation({0.5f, 2, -1}, Quaternion::Euler(-30, 15, 60));
    b->SetLocalScale({2, 1, 0.5f});
    Transform* c = GameObject::Create("c", b)->transform();

    Random::InitState(7);
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = Random::insideUnitSphere() * 20.0f;
        const Quaternion q = Random::rotation();
        c->SetPosition(p);
        ExpectNear(c->position(), p, 2e-4f);
        // The local position of c is a point in the space of b, its parent, so b must map it back
        // to p.
        ExpectNear(b->TransformPoint(c->localPosition()), p, 2e-4f);
        // Looser than the others because the error grows: p, up to 20 long, is scaled, turned and
        // moved, then brought all the way back.
        ExpectNear(c->InverseTransformPoint(c->TransformPoint(p)), p, 2e-3f);
        c->SetRotation(q);
        ExpectSameRotation(c->rotation(), q);
        ExpectSameRotation(c->localRotation(), Quaternion::Inverse(b->rotation()) * q);
        const Vector3 d = Random::onUnitSphere();
        ExpectNear(c->InverseTransformDirection(c->TransformDirection(d)), d);
        ExpectNear(b->InverseTransformVector(b->TransformVector(d)), d);
    }
    // Along its own x axis b has scale 2 under the 1.5 of a, so a unit vector grows to 3; the
    // scale of a is uniform, so the turn of b does not matter. The length is spread over a vector
    // so that ExpectNear can compare it.
    ExpectNear(b->TransformVector({1, 0, 0}).magnitude() * Vector3::one(), Vector3::one() * 3.0f);
}

TEST_F(TransformTest, WorldMatrixIsExactlyTheParentsTimesTheLocalOneDownAChain) {
    // Seeded poses and scales (non-uniform, negative, tiny) down a four-deep chain: every world
    // matrix must carry the very bits of the parent's world matrix times the local matrix.
    std::vector<Transform*> chain{GameObject::Create("t0")->transform()};
    for (int i = 1; i < 4; ++i) chain.push_back(GameObject::Create("t" + std::to_string(i), chain.back())->transform());
    Random::InitState(11);
    const Vector3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}, {-1, 1, 1}, {1e-3f, 4, 0.25f}};
    for (int round = 0; round < 40; ++round) {
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i]->SetLocalPositionAndRotation(Random::insideUnitSphere() * 50.0f, Random::rotation());
            // Shifts the list by one each round: the four depths hold four different scales in a
            // round, and each depth meets every scale ten times in the 40 rounds.
            chain[i]->SetLocalScale(scales[(static_cast<size_t>(round) + i) % std::size(scales)]);
        }
        for (size_t i = 1; i < chain.size(); ++i) {
            const Transform* t = chain[i];
            // Float results depend on the order of operations, so the expected value has to go
            // through the same MultiplyAffine and TRS calls; an equal formula worked out another
            // way could differ in the last bit.
            const Matrix4x4 expected = Matrix4x4::MultiplyAffine(
                t->parent()->localToWorldMatrix(), Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()));
            const Matrix4x4& got = t->localToWorldMatrix();
            for (int k = 0; k < 16; ++k) ASSERT_EQ(got.m[k], expected.m[k]) << "round " << round << " depth " << i << " element " << k;
        }
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->SetPosition({0, 0, 10});
    parent->SetRotation(Quaternion::Euler(0, 180, 0));
    parent->SetLocalScale({2, 2, 2});

    Transform* kept = GameObject::Create("kept")->transform();
    kept->SetPosition({1, 0, 0});
    kept->SetRotation(Quaternion::Euler(0, 30, 0));
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {1, 0, 0});
    ExpectSameRotation(kept->rotation(), Quaternion::Euler(0, 30, 0));
    // Seen from the parent, (1,0,0) is (1,0,-10) away; undoing the half turn makes that (-1,0,10)
    // and the scale of 2 halves it to (-0.5,0,5).
    ExpectNear(kept->localPosition(), {-0.5f, 0, 5});
    ExpectNear(kept->lossyScale(), {1, 1, 1});
    ExpectNear(kept->localScale(), {0.5f, 0.5f, 0.5f});

    Transform* moved = GameObject::Create("moved")->transform();
    moved->SetPosition({1, 0, 0});
    // With false the local values stay and the world pose changes: (1,0,0) is doubled, turned to
    // (-2,0,0) and moved by the parent's (0,0,10).
    moved->SetParent(parent, false);
    ExpectNear(moved->localPosition(), {1, 0, 0});
    ExpectNear(moved->position(), {-2, 0, 10});

    kept->SetParent(nullptr, true);
    ExpectNear(kept->position(), {1, 0, 0});
    ExpectNear(kept->localScale(), {1, 1, 1});
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->GetChild(0), moved);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    LogCapture log;
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    // b is already below a, so this would close a loop; the next line is the shortest loop of all.
    // Both are logged and leave the tree as it was, because a loop would leave a walk up the
    // parents without an end.
    a->SetParent(b);
    a->SetParent(a);
    EXPECT_EQ(log.Count("cannot become a child of itself"), 2);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(b->IsChildOf(a));
    EXPECT_FALSE(a->IsChildOf(b));
    EXPECT_EQ(b->root(), a);
}

TEST_F(TransformTest, FindFollowsNamePaths) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* arm = GameObject::Create("arm", root)->transform();
    Transform* hand = GameObject::Create("hand", arm)->transform();
    Transform* finger = GameObject::Create("finger", hand)->transform();
    struct Case {
        const char* path;
        Transform* expected;
    };
    // Find matches one name per path step, starting at the direct children: "hand" fails because
    // it sits one level deeper, "arm/finger" because it skips a level. The empty path finds
    // nothing, not the start itself.
    const Case cases[] = {
        {"arm", arm}, {"arm/hand", hand}, {"arm/hand/finger", finger}, {"hand", nullptr},
        {"arm/finger", nullptr}, {"", nullptr}, {"arm/nail", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << '"' << c.path << '"';
    EXPECT_EQ(root->FindDeep("finger"), finger);
    EXPECT_EQ(root->FindDeep("root"), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndChildAccess) {
    LogCapture log;
    Transform* root = GameObject::Create("root")->transform();
    Transform* a = GameObject::Create("a", root)->transform();
    Transform* b = GameObject::Create("b", root)->transform();
    Transform* c = GameObject::Create("c", root)->transform();
    c->SetAsFirstSibling();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ(root->children(), (std::vector<Transform*>{c, a, b}));
    a->SetAsLastSibling();
    EXPECT_EQ(root->children(), (std::vector<Transform*>{c, b, a}));
    // An index past the end means the last place, here 2 of 0 to 2. GetChild is stricter and gives
    // null with a log line.
    b->SetSiblingIndex(99);
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_TRUE(log.Contains("Transform child out of bounds"));
    root->DetachChildren();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, ChangeVersionMovesWhenTheObjectOrAnyAncestorMoves) {
    Transform* grand = GameObject::Create("grand")->transform();
    Transform* parent = GameObject::Create("parent", grand)->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    Transform* sibling = GameObject::Create("sibling", parent)->transform();

    // Reads the pose the way an engine system does and returns the version it saw.
    auto seen = [](Transform* t) {
        (void)t->position();
        return t->changeVersion();
    };
    uint32_t v = seen(child);
    EXPECT_EQ(seen(child), v) << "reading does not change it";

    // The moves build on each other and their order matters: after the reparenting one the child
    // hangs below sibling, which the last move relies on.
    const std::function<void()> moves[] = {
        [&] { grand->SetPosition({1, 0, 0}); },
        [&] { grand->SetRotation(Quaternion::Euler(0, 10, 0)); },
        [&] { parent->SetLocalScale({2, 2, 2}); },
        [&] { child->SetLocalPosition({0, 1, 0}); },
        [&] { parent->Translate({0, 0, 1}); },
        [&] { grand->Rotate({0, 5, 0}); },
        [&] { child->SetParent(sibling); },
        [&] {
            // Two moves in a row with only a sibling read in between.
            grand->SetPosition({2, 0, 0});
            (void)sibling->position();
            // The sibling has been read since the first move while the child below it has not. The
            // second move must still show in the child's version.
            parent->SetPosition({3, 0, 0});
        },
    };
    for (size_t i = 0; i < std::size(moves); ++i) {
        moves[i]();
        // Read without asking for the pose first, so the move itself has to be visible in the
        // version. Only a difference is required, not a step of one.
        const uint32_t now = child->changeVersion();
        EXPECT_NE(now, v) << "move " << i;
        v = seen(child);
    }
}

// What a watching engine system hears.
class NoticeLog final : public TransformWatcher {
public:
    // Both calls read the object's name, so the transform and its object must still be usable when
    // the notice arrives, even when they are about to go.
    void TransformChanged(Transform& t) override { changed.push_back(t.gameObject()->name()); }
    void TransformGone(Transform& t) override { gone.push_back(t.gameObject()->name()); }
    std::vector<std::string> changed, gone;
};

TEST_F(TransformTest, WatcherHearsEachChangeOnceUntilItTookTheNewsAndForgetsWhatGoes) {
    using Names = std::vector<std::string>;
    NoticeLog log, other;
    Transform* grand = GameObject::Create("grand")->transform();
    Transform* parent = GameObject::Create("parent", grand)->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    (void)child->position();
    // Watches are counted: after these two calls it takes two RemoveWatch calls to end the
    // watching.
    child->AddWatch(&log);
    child->AddWatch(&log);  // a second collider on the same object
    {
        LogCapture capture;
        child->AddWatch(&other);
        EXPECT_TRUE(capture.Contains("watched by another system")) << "one watcher per transform";
    }

    grand->SetPosition({1, 0, 0});
    child->SetLocalPosition({0, 1, 0});
    parent->Rotate({0, 30, 0});
    EXPECT_EQ(log.changed, Names{"child"}) << "told once until the watcher took the news";
    // Clearing the notice arms the watcher again; without this the rotation below would stay
    // silent like the second and third change above.
    child->ClearWatchNotice();
    (void)child->position();
    grand->Rotate({0, 90, 0});
    EXPECT_EQ(log.changed, (Names{"child", "child"})) << "an ancestor's move is told";
    EXPECT_TRUE(other.changed.empty());

    child->RemoveWatch(&log);
    EXPECT_TRUE(log.gone.empty()) << "one watch is left";
    child->RemoveWatch(&log);
    EXPECT_EQ(log.gone, Names{"child"}) << "the last watch withdraws the pending notice";
    (void)child->position();
    grand->SetPosition({5, 0, 0});
    EXPECT_EQ(log.changed.size(), 2u) << "no longer watched";

    // A watched transform destroyed with its object is forgotten.
    (void)parent->position();
    parent->AddWatch(&log);
    // Takes the whole branch along, so parent goes too. The frame lets the destruction happen
    // before the check, and child, no longer watched, adds no second entry.
    Object::Destroy(grand->gameObject());
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(log.gone, (Names{"child", "parent"}));
}

TEST_F(TransformTest, WritesThatChangeNothingAreNotChangesButEveryRealOneIs) {
    Transform* parent = GameObject::Create("parent")->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    parent->SetPosition({1, 2, 3});
    parent->SetRotation(Quaternion::Euler(10, 70, -20));
    parent->SetLocalScale({2, 0.5f, 1.5f});
    child->SetLocalPosition({0.3f, -1, 2});
    child->SetLocalRotation(Quaternion::Euler(-40, 5, 30));
    NoticeLog log;
    (void)child->position();
    child->AddWatch(&log);
    const uint32_t v = child->changeVersion();

    const Vector3 pos = child->position(), localPos = child->localPosition();
    const Quaternion localRot = child->localRotation();
    child->SetLocalPosition(localPos);
    child->SetLocalRotation(localRot);
    child->SetLocalPositionAndRotation(localPos, localRot);
    child->SetLocalScale(child->localScale());
    parent->SetLocalScale(parent->localScale());
    // Done on the parent because it is a root: its world pose is its local pose and can come back
    // bit for bit. The child's would go through the parent's inverse and could round to a slightly
    // different value.
    parent->SetPositionAndRotation(parent->position(), parent->rotation());
    EXPECT_EQ(child->changeVersion(), v);
    EXPECT_TRUE(log.changed.empty());

    // The world pose given back through both setters at once lands where the two setters put it.
    Transform* twin = GameObject::Create("twin", parent)->transform();
    const Quaternion turn = Quaternion::Euler(5, -60, 12);
    child->SetPositionAndRotation(pos + Vector3(0, 1, 0), turn);
    twin->SetRotation(turn);
    twin->SetPosition(pos + Vector3(0, 1, 0));
    EXPECT_EQ(log.changed, std::vector<std::string>{"child"});
    EXPECT_NE(child->changeVersion(), v);
    ExpectNear(child->localPosition(), twin->localPosition(), 1e-6f);
    ExpectSameRotation(child->localRotation(), twin->localRotation(), 1e-6f);
    ExpectNear(child->position(), pos + Vector3(0, 1, 0));
    // The log is a local variable and the child outlives it, so the watch must end here or the
    // child would keep a pointer to a dead watcher.
    child->RemoveWatch(&log);

    // The world scale follows a scale change above it.
    ExpectNear(child->lossyScale(), {2, 0.5f, 1.5f});
    // The check above holds although the child is turned against its parent: lossyScale multiplies
    // per axis and ignores the rotation between them.
    parent->SetLocalScale({3, 3, 3});
    ExpectNear(child->lossyScale(), {3, 3, 3});
    child->SetParent(nullptr);
    ExpectNear(child->lossyScale(), {3, 3, 3});  // kept through a reparent that keeps the world pose
}

TEST_F(TransformTest, LookAtRotateAroundAndTranslate) {
    Transform* t = GameObject::Create("t")->transform();
    t->SetPosition({0, 0, 0});
    t->LookAt(Vector3(5, 0, 0));
    ExpectNear(t->forward(), Vector3::right());
    ExpectNear(t->eulerAngles(), {0, 90, 0});
    t->LookAt(Vector3(0, 0, 0));  // its own position: no change
    ExpectNear(t->forward(), Vector3::right());

    t->Translate({0, 0, 2});  // along its own forward
    ExpectNear(t->position(), {2, 0, 0});
    t->Translate({0, 0, 2}, Space::World);
    ExpectNear(t->position(), {2, 0, 2});

    t->SetPositionAndRotation({1, 0, 0}, Quaternion::identity());
    // Swings the position round the pivot and turns the object by the same angle: (1,0,0) goes to
    // (0,0,-1) and forward from +z to +x.
    t->RotateAround(Vector3::zero(), Vector3::up(), 90);
    ExpectNear(t->position(), {0, 0, -1});
    ExpectNear(t->forward(), Vector3::right());

    t->SetRotation(Quaternion::identity());
    t->Rotate({0, 90, 0});
    t->Rotate({90, 0, 0});  // about its own x axis (now world -z)
    ExpectNear(t->forward(), Vector3::down());
    t->SetRotation(Quaternion::identity());
    // The same two turns about world axes end elsewhere: the second is about world x, along which
    // forward already points, so forward stays and only up tips over to +z.
    t->Rotate({0, 90, 0}, Space::World);
    t->Rotate({90, 0, 0}, Space::World);
    ExpectNear(t->forward(), Vector3::right());
    ExpectNear(t->up(), Vector3::forward());
}

}  // namespace
