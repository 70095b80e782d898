// Prefab builders and Instantiate: naming, placement, callbacks after the build, template objects.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

using PrefabTest = EngineTest;
using Entries = std::vector<std::string>;

class Marker : public Behaviour {
public:
    // The builder sets 7, which differs from this default, so reading 7 from a copy proves that
    // the builder ran on it.
    int value = 0;
};

// A crate with a lid child; the builder notes how much of the journal exists while it runs.
PrefabRef MakeCrate(std::vector<size_t>* journalSizes = nullptr) {
    // The pointer is captured by value and may be null. When it is set, the vector must outlive
    // every Instantiate of this prefab, since the builder runs again for each copy.
    return Prefab::Make("Crate", [journalSizes](GameObject& root) {
        root.AddComponent<LifecycleOnly>("crate");
        root.AddComponent<Marker>()->value = 7;
        root.SetTag("Loot");
        root.transform()->SetLocalPosition({0, 1, 0});
        GameObject* lid = GameObject::Create("Lid", root.transform());
        lid->transform()->SetLocalPosition({0, 0.5f, 0});
        lid->AddComponent<LifecycleOnly>("lid");
        // Taken last, after both LifecycleOnly components exist, so a callback fired by any
        // earlier step of the build would make the size non-zero.
        if (journalSizes) journalSizes->push_back(Journal().size());
    });
}

TEST_F(PrefabTest, InstantiateBuildsACloneAndCallsAwakeForAllThenOnEnableAfterTheBuild) {
    std::vector<size_t> sizes;
    auto crate = MakeCrate(&sizes);
    GameObject* copy = Object::Instantiate(crate);
    ASSERT_NE(copy, nullptr);
    // Make only stores the builder; the single entry comes from the single Instantiate.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], 0u) << "no callbacks while the builder runs";
    EXPECT_EQ(Journal(), (Entries{"crate:Awake", "lid:Awake", "crate:OnEnable", "lid:OnEnable"}));
    EXPECT_EQ(copy->name(), "Crate(Clone)");
    EXPECT_EQ(copy->tag(), "Loot");
    EXPECT_EQ(copy->prefab(), crate);
    EXPECT_EQ(copy->GetComponent<Marker>()->value, 7);
    // The root keeps its built height of 1 and the lid sits 0.5 above it, giving 1.5 in world
    // space.
    EXPECT_EQ(copy->transform()->Find("Lid")->position(), Vector3(0, 1.5f, 0));
    EXPECT_TRUE(copy->activeInHierarchy());

    GameObject* second = Object::Instantiate(crate);
    EXPECT_NE(second, copy);
    // Names are not made unique: a second copy gets the same suffix, so a lookup by name cannot
    // tell the two apart.
    EXPECT_EQ(second->name(), "Crate(Clone)");
}

TEST_F(PrefabTest, PositionRotationAndParentAreHonoured) {
    auto crate = MakeCrate();
    GameObject* shelf = GameObject::Create("shelf");
    // The shelf is both moved and turned, so mixing up local and world values would change the
    // results below.
    shelf->transform()->SetPosition({10, 0, 0});
    shelf->transform()->SetRotation(Quaternion::Euler(0, 90, 0));

    const Quaternion turn = Quaternion::Euler(0, 45, 0);
    GameObject* placed = Object::Instantiate(crate, Vector3(1, 2, 3), turn);
    // The given position replaces the builder's (0, 1, 0) and is not added to it.
    EXPECT_EQ(placed->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(placed->transform()->rotation(), turn);
    EXPECT_EQ(placed->transform()->parent(), nullptr);

    GameObject* worldPlaced = Object::Instantiate(crate, Vector3(1, 2, 3), turn, shelf->transform());
    EXPECT_EQ(worldPlaced->transform()->parent(), shelf->transform());
    EXPECT_EQ(worldPlaced->transform()->position(), Vector3(1, 2, 3)) << "position and rotation are world values";
    EXPECT_EQ(worldPlaced->transform()->rotation(), turn);

    GameObject* local = Object::Instantiate(crate, shelf->transform());
    EXPECT_EQ(local->transform()->parent(), shelf->transform());
    EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 1, 0)) << "without a position the built pose is local";
    // The built offset (0, 1, 0) lies on the shelf's turning axis, so the 90 degree turn leaves it
    // alone and only the shelf's position is added: (10, 1, 0).
    EXPECT_EQ(local->transform()->position(), Vector3(10, 1, 0));
    // The first copy was made without a parent, so only the other two count.
    EXPECT_EQ(shelf->transform()->childCount(), 2);
}

TEST_F(PrefabTest, ARootDeactivatedByTheBuilderInstantiatesInactive) {
    auto sleeping = Prefab::Make("Sleeping", [](GameObject& root) {
        root.AddComponent<LifecycleOnly>("sleeping");
        GameObject::Create("part", root.transform())->AddComponent<LifecycleOnly>("part");
        // Instantiate must respect this flag and not switch the root on once the build is done.
        // The part keeps its own flag and waits only for the root.
        root.SetActive(false);
    });
    GameObject* copy = Object::Instantiate(sleeping);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_TRUE(Journal().empty());
    // Find passes over inactive objects, so the copy can only be reached through the returned
    // pointer for now.
    EXPECT_EQ(GameObject::Find("Sleeping(Clone)"), nullptr);
    copy->SetActive(true);
    // The callbacks still owed come in the usual two passes, just as if the copy had been made
    // active.
    EXPECT_EQ(Journal(), (Entries{"sleeping:Awake", "part:Awake", "sleeping:OnEnable", "part:OnEnable"}));
}

TEST_F(PrefabTest, UnderAnInactiveParentTheCopyWaitsForTheParent) {
    auto crate = MakeCrate();
    GameObject* closet = GameObject::Create("closet");
    closet->SetActive(false);
    GameObject* copy = Object::Instantiate(crate, closet->transform());
    // The copy's own flag is on and only the closet holds it back. Activating the closet is
    // therefore enough to wake it.
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_TRUE(Journal().empty());
    closet->SetActive(true);
    EXPECT_EQ(Journal(), (Entries{"crate:Awake", "lid:Awake", "crate:OnEnable", "lid:OnEnable"}));
}

TEST_F(PrefabTest, PrefabsInstantiatedInsideABuilderWakeWithTheOuterCopy) {
    auto crate = MakeCrate();
    // Capturing the reference by value keeps the crate prefab available for as long as the truck
    // prefab holds this builder.
    auto truck = Prefab::Make("Truck", [crate](GameObject& root) {
        root.AddComponent<LifecycleOnly>("truck");
        GameObject* cargo = Object::Instantiate(crate, root.transform());
        // The inner Instantiate has finished its own build here, but it must not wake the cargo
        // while the outer build is still running.
        EXPECT_FALSE(cargo->activeInHierarchy());
        EXPECT_TRUE(Journal().empty());
    });
    GameObject* copy = Object::Instantiate(truck);
    // One Awake pass and one OnEnable pass cover both prefabs. Had the inner copy woken by itself,
    // the crate entries would come before the truck's.
    EXPECT_EQ(Journal(), (Entries{"truck:Awake", "crate:Awake", "lid:Awake", "truck:OnEnable", "crate:OnEnable",
                                  "lid:OnEnable"}));
    EXPECT_NE(copy->transform()->Find("Crate(Clone)/Lid"), nullptr);
}

TEST_F(PrefabTest, PrefabsInstantiatedInASceneBuilderWakeWithTheScene) {
    auto crate = MakeCrate();
    SceneManager::RegisterScene(0, "Warehouse", [crate](Scene&) {
        // A scene builder holds callbacks back as a prefab builder does, so the crate stays
        // inactive until the scene is complete.
        GameObject* c = Object::Instantiate(crate, Vector3(5, 0, 0), Quaternion::identity());
        GameObject::Create("guard")->AddComponent<LifecycleOnly>("guard");
        EXPECT_FALSE(c->activeInHierarchy());
    });
    engine.LoadSceneNow(0);
    // The crate and the guard are separate roots, yet every Awake of the scene comes before its
    // first OnEnable. Roots follow the order in which they were created.
    EXPECT_EQ(Journal(), (Entries{"crate:Awake", "lid:Awake", "guard:Awake", "crate:OnEnable", "lid:OnEnable",
                                  "guard:OnEnable"}));
    GameObject* c = GameObject::Find("Crate(Clone)");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(c->transform()->position(), Vector3(5, 0, 0));
}

TEST_F(PrefabTest, ObjectsABuilderMakesOutsideTheCopyWakeWithIt) {
    // The holder is active and stands outside the copy. Without the hold during a build, a
    // component added beneath it would wake at once.
    GameObject* holder = GameObject::Create("holder");
    auto rig = Prefab::Make("Rig", [holder](GameObject& root) {
        root.AddComponent<LifecycleOnly>("rig");
        GameObject::Create("helper")->AddComponent<LifecycleOnly>("helper");
        GameObject::Create("attached", holder->transform())->AddComponent<LifecycleOnly>("attached");
        EXPECT_TRUE(Journal().empty());
    });
    Object::Instantiate(rig);
    // Neither the helper nor the attached object is a child of the rig's root, so waking only the
    // root's tree would miss both. They follow the rig in the order they were made.
    EXPECT_EQ(Journal(), (Entries{"rig:Awake", "helper:Awake", "attached:Awake", "rig:OnEnable", "helper:OnEnable",
                                  "attached:OnEnable"}));
    EXPECT_NE(GameObject::Find("helper"), nullptr);
    EXPECT_NE(GameObject::Find("holder/attached"), nullptr);
}

TEST_F(PrefabTest, InstantiatingATemplateObjectCopiesItsRootSettings) {
    auto crate = MakeCrate();
    GameObject* templ = Object::Instantiate(crate, Vector3(4, 0, 0), Quaternion::Euler(0, 90, 0));
    templ->SetName("CrateTemplate");
    templ->SetTag("Template");
    templ->SetLayer(5);
    templ->transform()->SetLocalScale({2, 2, 2});
    // Deactivated last, after the template itself has been awake, so the journal is cleared next
    // to leave only what the copies cause.
    templ->SetActive(false);
    Journal().clear();

    GameObject* copy = Object::Instantiate(templ);
    ASSERT_NE(copy, nullptr);
    // The suffix goes on the template's current name and not on the name of the prefab it came
    // from.
    EXPECT_EQ(copy->name(), "CrateTemplate(Clone)");
    EXPECT_EQ(copy->tag(), "Template");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_FALSE(copy->activeSelf()) << "an inactive template gives inactive copies";
    EXPECT_EQ(copy->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(copy->transform()->position(), Vector3(4, 0, 0)) << "the template's pose is copied";
    EXPECT_EQ(copy->transform()->rotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Journal().empty());

    copy->SetActive(true);
    // The copy is new and owes its own Awake, although the template had its Awake long before.
    EXPECT_EQ(Journal(), (Entries{"crate:Awake", "lid:Awake", "crate:OnEnable", "lid:OnEnable"}));
    // The template still holds the builder's 7, so this shows that the component is present, not
    // that later changes to its fields would carry over.
    EXPECT_EQ(copy->GetComponent<Marker>()->value, 7);

    // An explicit pose wins over the template's own (4, 0, 0).
    GameObject* placed = Object::Instantiate(templ, Vector3(0, 0, 9), Quaternion::identity());
    EXPECT_EQ(placed->transform()->position(), Vector3(0, 0, 9));
    // Given a component, Instantiate copies the whole object it sits on and returns the matching
    // component of the copy, not the template's.
    Marker* marker = Object::Instantiate(templ->GetComponent<Marker>(), Vector3(1, 1, 1), Quaternion::identity());
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->gameObject(), templ);
    EXPECT_EQ(marker->transform()->position(), Vector3(1, 1, 1));
}

TEST_F(PrefabTest, BadTemplatesLogAnErrorAndGiveNull) {
    LogCapture log;
    GameObject* plain = GameObject::Create("plain");
    EXPECT_EQ(Object::Instantiate(plain), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate: 'plain' was not made from a prefab"));
    // A null reference and a prefab with a null builder end in the same message, which is why the
    // count below is 2.
    EXPECT_EQ(Object::Instantiate(PrefabRef()), nullptr);
    EXPECT_EQ(Object::Instantiate(Prefab::Make("Empty", nullptr)), nullptr);
    EXPECT_EQ(log.Count("Instantiate: empty prefab"), 2);
    // The cast gives the null a type, so the overload taking a GameObject pointer is the one
    // tested.
    EXPECT_EQ(Object::Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(PrefabTest, CopiesMadeDuringAFrameStartBeforeTheirFirstUpdate) {
    auto ticking = Prefab::Make("Ticking", [](GameObject& root) { root.AddComponent<Recorder>("tick"); });
    class Spawner : public Behaviour {
    public:
        PrefabRef prefab;
        void Update() override {
            if (prefab) Object::Instantiate(prefab);
            // Cleared after use so that the second frame makes no further copy and the count of
            // updates stays exact.
            prefab = nullptr;
        }
    };
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    spawner->prefab = ticking;
    // The copy is made during the first frame's Update. It starts and gets its one Update in the
    // second frame; a count of 2 would mean it was also updated in the frame it was made in.
    engine.RunFrames(2, kFrame60);
    const auto calls = EntriesStartingWith("tick:");
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "tick:Awake");
    EXPECT_EQ(calls[1], "tick:OnEnable");
    EXPECT_EQ(calls[2], "tick:Start");
    EXPECT_EQ(CountOf("tick:Update"), 1);
}

}  // namespace
