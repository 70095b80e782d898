// Looking objects and components up: Find, tags, FindObjectOfType, hierarchy queries, Broadcast.
#include "CoreTestSupport.h"

using namespace coretest;

namespace {

// Base of BossHealth, so a lookup for Health has to return both classes.
class Health : public Behaviour {
public:
    int hits = 0;
    void Hit(int n) { hits += n; }
};
class BossHealth : public Health {};
// Not related to Health: a lookup for one must pass over the other.
class Armor : public Behaviour {};

// A small hierarchy with an inactive branch:
//   player (Health)
//     body (Armor)
//       hand (Health)
//     hidden [inactive] (BossHealth)
//       deep (Armor)
//   enemy [tag Enemy] (BossHealth)
//   sleeper [inactive, tag Enemy] (Health)
class FindTest : public EngineTest {
public:
    // The order of creation matters, since many tests expect results in it: player, body, hand,
    // hidden, deep, enemy, sleeper. The engine is a member of the base class, so it already exists
    // when this constructor creates objects.
    FindTest() {
        player = GameObject::Create("player");
        playerHealth = player->AddComponent<Health>();
        body = GameObject::Create("body", player->transform());
        bodyArmor = body->AddComponent<Armor>();
        hand = GameObject::Create("hand", body->transform());
        handHealth = hand->AddComponent<Health>();
        hidden = GameObject::Create("hidden", player->transform());
        hiddenBoss = hidden->AddComponent<BossHealth>();
        deep = GameObject::Create("deep", hidden->transform());
        deepArmor = deep->AddComponent<Armor>();
        // Switches off the whole branch: deep keeps its own setting but is no longer active in the
        // hierarchy, so lookups skip it too.
        hidden->SetActive(false);
        enemy = GameObject::Create("enemy");
        enemy->SetTag("Enemy");
        enemyBoss = enemy->AddComponent<BossHealth>();
        sleeper = GameObject::Create("sleeper");
        sleeper->SetTag("Enemy");
        sleeperHealth = sleeper->AddComponent<Health>();
        sleeper->SetActive(false);
    }
    GameObject *player, *body, *hand, *hidden, *deep, *enemy, *sleeper;
    Health *playerHealth, *handHealth, *sleeperHealth;
    BossHealth *hiddenBoss, *enemyBoss;
    Armor *bodyArmor, *deepArmor;
};

TEST_F(FindTest, FindReturnsActiveObjectsByNameOrPath) {
    struct Case {
        const char* query;
        GameObject* FindTest::*expected;  // null member: not found
    };
    // The table names members of the fixture instead of objects, so one row reads like the
    // hierarchy drawn above. A query without a slash matches at any depth, while one with a slash
    // is followed down from a root, and an inactive object on the way makes it fail.
    const Case cases[] = {
        {"player", &FindTest::player},
        {"hand", &FindTest::hand},
        {"player/body", &FindTest::body},
        {"player/body/hand", &FindTest::hand},
        {"hidden", nullptr},
        {"player/hidden", nullptr},
        {"player/hidden/deep", nullptr},
        {"deep", nullptr},
        {"sleeper", nullptr},
        {"body/hand", nullptr},  // a path starts at a root
        {"player/nobody", nullptr},
        {"nobody", nullptr},
    };
    for (const Case& c : cases) {
        // A null member pointer must not be applied to an object, so it is tested first and turned
        // into the null result that Find should give.
        GameObject* expected = c.expected ? this->*c.expected : nullptr;
        EXPECT_EQ(GameObject::Find(c.query), expected) << c.query;
    }
}

TEST_F(FindTest, FindSkipsObjectsWaitingForDestruction) {
    // No frame is run here: the object still exists, and lookups must ignore it from the moment of
    // the request. The sleeper has the same tag but is inactive, so nothing is left to find.
    Object::Destroy(enemy);
    EXPECT_EQ(GameObject::Find("enemy"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
}

TEST_F(FindTest, TagsMatchActiveObjectsOnly) {
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), enemy);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{enemy}));
    // "Untagged" is what an object carries before SetTag; player is the first active one created.
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), player);
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
    EXPECT_TRUE(enemyBoss->CompareTag("Enemy"));
    // Switching the object on is enough to make it appear, at its place by creation, behind enemy.
    sleeper->SetActive(true);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{enemy, sleeper}));
}

TEST_F(FindTest, FindObjectOfTypeSearchesLoadedScenesInCreationOrder) {
    EXPECT_EQ(Object::FindObjectOfType<Health>(), playerHealth);
    EXPECT_EQ(Object::FindObjectOfType<BossHealth>(), enemyBoss) << "the inactive one is skipped";
    EXPECT_EQ(Object::FindObjectOfType<BossHealth>(true), hiddenBoss);
    // A BossHealth counts as a Health, so enemyBoss is in the list; hiddenBoss and the sleeper's
    // are left out as inactive.
    EXPECT_EQ(Object::FindObjectsOfType<Health>(), (std::vector<Health*>{playerHealth, handHealth, enemyBoss}));
    // The three above plus the ones on hidden and sleeper.
    EXPECT_EQ(Object::FindObjectsOfType<Health>(true).size(), 5u);
    EXPECT_EQ(Object::FindObjectOfType<LifecycleOnly>(true), nullptr);
}

TEST_F(FindTest, GetComponentInChildrenSkipsInactiveObjectsUnlessAsked) {
    EXPECT_EQ(player->GetComponentInChildren<Armor>(), bodyArmor);
    // The one BossHealth below player sits on the inactive branch; enemy has another but is a
    // separate root.
    EXPECT_EQ(player->GetComponentInChildren<BossHealth>(), nullptr);
    EXPECT_EQ(player->GetComponentInChildren<BossHealth>(true), hiddenBoss);
    EXPECT_EQ(hidden->GetComponentInChildren<Armor>(), nullptr) << "an inactive object finds nothing";
    EXPECT_EQ(hidden->GetComponentInChildren<Armor>(true), deepArmor);
    EXPECT_EQ(player->GetComponentInChildren<Health>(), playerHealth) << "the object itself comes first";
    // Called on a component, the search starts at the object that holds it: body has no Health
    // itself, so its child's is found.
    EXPECT_EQ(bodyArmor->GetComponentInChildren<Health>(), handHealth);
    EXPECT_EQ(player->GetComponentsInChildren<Armor>(), (std::vector<Armor*>{bodyArmor}));
    EXPECT_EQ(player->GetComponentsInChildren<Armor>(true), (std::vector<Armor*>{bodyArmor, deepArmor}));
    // The walk finishes one branch before the next: hand, two levels down under body, comes before
    // hidden, which is a direct child.
    EXPECT_EQ(player->GetComponentsInChildren<Health>(true),
              (std::vector<Health*>{playerHealth, handHealth, hiddenBoss}));
}

TEST_F(FindTest, GetComponentInParentLooksAtTheObjectThenItsAncestors) {
    EXPECT_EQ(hand->GetComponentInParent<Health>(), handHealth);
    EXPECT_EQ(hand->GetComponentInParent<Armor>(), bodyArmor);
    EXPECT_EQ(handHealth->GetComponentInParent<Armor>(), bodyArmor);
    // Body has no Health of its own, so the search climbs one level.
    EXPECT_EQ(body->GetComponentInParent<Health>(), playerHealth);
    // The search goes upwards only: the Armor on body, below player, does not count.
    EXPECT_EQ(player->GetComponentInParent<Armor>(), nullptr);
}

TEST_F(FindTest, GetComponentSkipsComponentsWaitingForDestruction) {
    auto* second = player->AddComponent<Health>();
    EXPECT_EQ(player->GetComponents<Health>(), (std::vector<Health*>{playerHealth, second}));
    // Only the request is made and no frame follows, so the first Health still exists; lookups
    // must move on to the second at once.
    Object::Destroy(playerHealth);
    EXPECT_EQ(player->GetComponent<Health>(), second);
    EXPECT_EQ(player->GetComponents<Health>(), (std::vector<Health*>{second}));
}

TEST_F(FindTest, BroadcastCallsEveryMatchingComponentBelow) {
    // The amounts 1, 10 and 100 differ so that the totals tell which of the calls reached a
    // component.
    player->Broadcast<Health>([](Health& h) { h.Hit(1); });
    EXPECT_EQ(playerHealth->hits, 1);
    EXPECT_EQ(handHealth->hits, 1);
    EXPECT_EQ(hiddenBoss->hits, 0);
    player->Broadcast<Health>([](Health& h) { h.Hit(10); }, true);
    EXPECT_EQ(hiddenBoss->hits, 10);
    EXPECT_EQ(enemyBoss->hits, 0) << "other roots are not reached";
    // Body has only hand below it, with a plain Health, which is no BossHealth. The hidden branch
    // is a sibling and is not reached, so its total stays at 10.
    body->Broadcast<BossHealth>([](BossHealth& h) { h.Hit(100); }, true);
    EXPECT_EQ(hiddenBoss->hits, 10);
}

// What the lookups must return: every loaded object walked in order, active scene first.
template <class T>
std::vector<T*> WalkForType(bool includeInactive) {
    std::vector<T*> out;
    // Walks the scenes anew on each call and keeps nothing between calls, which makes it a fair
    // measure for lookups that may keep lists.
    for (Scene* s : Engine::Current().loadedScenes())
        for (const auto& go : s->objects()) {
            // The same two rules the lookups follow: objects waiting for destruction never count,
            // inactive ones only on request.
            if (go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
            // Takes all matches on an object, not just the first, since one object can hold
            // several of a type.
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        }
    return out;
}

// The counterpart for tags, which has no switch for inactive objects: tag lookups leave them out
// in every case.
std::vector<GameObject*> WalkForTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().loadedScenes())
        for (const auto& go : s->objects())
            if (!go->destroyRequested() && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
    return out;
}

// After each change to the objects, the answers of the lookups are compared with a fresh walk over
// everything.
TEST_F(FindTest, LookupsFollowEveryChangeToTheObjects) {
    // Only registers the scene; its objects come into being when a later step loads number 7.
    SceneManager::RegisterScene(7, "Next", [](Scene& s) {
        GameObject* go = s.CreateGameObject("nextRoot");
        go->AddComponent<Health>();
        go->SetTag("Enemy");
    });
    // Destruction is carried out at the end of a frame, so steps that destroy something run one
    // before the comparison.
    auto frame = [this] { engine.RunFrame(1.0 / 60.0); };
    // Lives outside the steps because one step creates the object and the next destroys it; both
    // reach it by reference.
    GameObject* late = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another, so their order is part of the test: the Health on hand goes
    // first and hand itself later, and player moves to the persistent scene before it is destroyed
    // there.
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"a component added", [&] { body->AddComponent<BossHealth>(); }},
        {"a component destroyed", [&] { Object::Destroy(handHealth); frame(); }},
        {"an object destroyed", [&] { Object::Destroy(enemy); frame(); }},
        {"a tag set", [&] { player->SetTag("Enemy"); }},
        {"a tag taken back", [&] { player->SetTag("Untagged"); }},
        {"a prefab instantiated", [&] {
             // The new object gets its tag and its component while the prefab is being built, and
             // must show up in both kinds of lookup.
             Object::Instantiate(Prefab::Make("Guard", [](GameObject& root) {
                 root.SetTag("Enemy");
                 root.AddComponent<Health>();
             }));
         }},
        {"an object made", [&] { late = GameObject::Create("late"); late->AddComponent<Health>(); }},
        {"an object listed since the lists were made destroyed", [&] { Object::Destroy(late); frame(); }},
        {"an object destroyed after its listed component", [&] { Object::Destroy(hand); frame(); }},
        {"a tree of listed and unlisted objects destroyed", [&] {
             // A tree of three where the root and medic count as Health and the child between them
             // does not, so removal has to cope with both sorts in one go.
             GameObject* squad = GameObject::Create("squad");
             squad->AddComponent<BossHealth>();
             GameObject::Create("unlisted", squad->transform());
             GameObject::Create("medic", squad->transform())->AddComponent<Health>();
             (void)Object::FindObjectsOfType<Health>(true);
             // The lookup just before ran while the tree was alive, so any list kept from it
             // contains objects that disappear now.
             Object::Destroy(squad);
             frame();
         }},
        {"an object reactivated", [&] { sleeper->SetActive(true); }},
        {"a tree moved to the persistent scene", [&] { Object::DontDestroyOnLoad(player); }},
        {"another scene loaded", [&] { engine.LoadSceneNow(7); }},
        {"an object made while the persistent scene holds some",
         [&] { GameObject::Create("later")->AddComponent<BossHealth>(); }},
        {"a component added to an old object", [&] { GameObject::Find("nextRoot")->AddComponent<Health>(); }},
        {"a persistent object destroyed", [&] { Object::Destroy(player); frame(); }},
    };
    for (const Step& step : steps) {
        // Ask before and after each change, so a list kept from before the change would show.
        (void)Object::FindObjectsOfType<Health>(true);
        (void)Object::FindObjectOfType<BossHealth>();
        (void)GameObject::FindGameObjectsWithTag("Enemy");
        // Runs after the lookups above have had the chance to store their answers for the old
        // state.
        step.change();
        EXPECT_EQ(Object::FindObjectsOfType<Health>(true), WalkForType<Health>(true)) << step.what;
        EXPECT_EQ(Object::FindObjectsOfType<BossHealth>(), WalkForType<BossHealth>(false)) << step.what;
        // The lookup for a single object must agree with the front of the full walk, or be null
        // when the walk finds nothing.
        const std::vector<BossHealth*> bosses = WalkForType<BossHealth>(false);
        EXPECT_EQ(Object::FindObjectOfType<BossHealth>(), bosses.empty() ? nullptr : bosses.front()) << step.what;
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), WalkForTag("Enemy")) << step.what;
        const std::vector<GameObject*> untagged = WalkForTag("Untagged");
        EXPECT_EQ(GameObject::FindWithTag("Untagged"), untagged.empty() ? nullptr : untagged.front()) << step.what;
    }
    // Enemy was destroyed and player got "Untagged" back, so neither of them counts at the end.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 3u) << "the sleeper, the guard and the new scene's root";
}

// An interface that is a second base: its part of the object is not where the Component part is.
class Damageable {
public:
    virtual ~Damageable() = default;
    // Each class answers with its own number, so a call through a wrongly placed pointer would not
    // give the expected value.
    virtual int Soak() const = 0;
    // Stored in the interface's own part, which lets a test write through the interface and read
    // the value back through the object.
    int soaked = 0;
};
// Component lookups handle the Behaviour side; to return a Damageable the address has to be
// shifted to the second base.
class Crate : public Behaviour, public Damageable {
public:
    int Soak() const override { return 1; }
};
// Can be found as Barrel, Armor, Behaviour and Damageable, and its Damageable part need not lie at
// the same distance as in a Crate.
class Barrel : public Armor, public Damageable {
public:
    double fill = 0.0;  // a field before the interface's part moves it further
    int Soak() const override { return 2; }
};
// Each number makes a separate class, a cheap way to get many component types that match none of
// the bases looked up here except Behaviour.
template <int N>
class Filler : public Behaviour {};

TEST_F(FindTest, ComponentLookupsGiveTheRightPartOfEveryClassAcrossRepeatedCalls) {
    // Several concrete classes, some twice and more than the look-up remembers at once, looked up by
    // their bases over and over: every answer must be the component as that base, or null.
    GameObject* go = GameObject::Create("mixed");
    // Nine classes that are not Damageable stand in front, so the lookup has to reject them all
    // before it reaches the crate.
    go->AddComponent<Filler<0>>();
    go->AddComponent<Filler<1>>();
    go->AddComponent<Filler<2>>();
    go->AddComponent<Filler<3>>();
    go->AddComponent<Filler<4>>();
    go->AddComponent<Filler<5>>();
    go->AddComponent<Filler<6>>();
    go->AddComponent<Filler<7>>();
    go->AddComponent<Filler<8>>();
    auto* crate = go->AddComponent<Crate>();
    auto* barrel = go->AddComponent<Barrel>();
    // The same class a second time, behind the barrel: results must follow the order of adding and
    // not be grouped by class.
    auto* second = go->AddComponent<Crate>();
    // The first round meets the classes fresh; the later ones repeat the questions, when
    // remembered answers may be used.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The cast shifts the pointer to the interface part, so the comparison fails if the lookup
        // returns the component's address unchanged.
        EXPECT_EQ(go->GetComponent<Damageable>(), static_cast<Damageable*>(crate));
        EXPECT_EQ(go->GetComponents<Damageable>(),
                  (std::vector<Damageable*>{crate, barrel, second}));
        // A virtual call through the result: it gives the crate's 1 only if the pointer really
        // leads to the interface part.
        EXPECT_EQ(go->GetComponent<Damageable>()->Soak(), 1);
        EXPECT_EQ(go->GetComponents<Damageable>()[1]->Soak(), 2);
        EXPECT_EQ(go->GetComponent<Armor>(), static_cast<Armor*>(barrel));
        EXPECT_EQ(go->GetComponent<Barrel>(), barrel);
        EXPECT_EQ(go->GetComponent<Health>(), nullptr);
        EXPECT_NE(go->GetComponent<Filler<8>>(), nullptr);
        // Nine fillers, two crates and one barrel. The transform is a component too but not a
        // Behaviour, so it is not counted.
        EXPECT_EQ(go->GetComponents<Behaviour>().size(), 12u);
        // Nothing in the fixture is Damageable, so the search over all scenes gives the same three
        // as the object itself.
        EXPECT_EQ(Object::FindObjectsOfType<Damageable>(),
                  (std::vector<Damageable*>{crate, barrel, second}));
        EXPECT_EQ(player->GetComponent<Damageable>(), nullptr) << "the other classes stay no match";
    }
    // Index 2 is the second crate, the last one added.
    go->GetComponents<Damageable>()[2]->soaked = 7;
    EXPECT_EQ(second->soaked, 7) << "the pointer is the object's own interface part";
}

// Crates and barrels among a hundred other classes on one object: far more classes than the
// look-up keeps answers for, so answers are forgotten and worked out again all the time, and
// every one must still be right.
template <size_t... I>
std::vector<Behaviour*> AddFillers(GameObject* go, std::index_sequence<I...>) {
    return {go->AddComponent<Filler<100 + static_cast<int>(I)>>()...};
}
template <size_t... I>
bool EachFillerFindsItself(GameObject* go, const std::vector<Behaviour*>& fillers, std::index_sequence<I...>) {
    // Looks each class up by its exact type and stops at the first mismatch. It relies on the list
    // having the order in which AddFillers built it.
    return ((go->GetComponent<Filler<100 + static_cast<int>(I)>>() == fillers[I]) && ...);
}

TEST_F(FindTest, ComponentLookupsStayRightWithFarMoreClassesThanRemembered) {
    // The value carries no data; its type supplies the numbers 0 to 99 to both helpers.
    constexpr auto kFillers = std::make_index_sequence<100>();
    GameObject* go = GameObject::Create("crowded");
    const std::vector<Behaviour*> fillers = AddFillers(go, kFillers);
    // Added after the hundred fillers, so a search for Damageable has to judge every one of those
    // classes first.
    auto* crate = go->AddComponent<Crate>();
    auto* barrel = go->AddComponent<Barrel>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponents<Damageable>(), (std::vector<Damageable*>{crate, barrel}));
        // A hundred lookups for different types between the two Damageable checks, which pushes
        // out answers remembered from the first.
        EXPECT_TRUE(EachFillerFindsItself(go, fillers, kFillers));
        EXPECT_EQ(go->GetComponent<Armor>(), static_cast<Armor*>(barrel));
        // No class on this object is a Health, so "no match" has to come out right for all of
        // them, in each round.
        EXPECT_EQ(go->GetComponent<Health>(), nullptr);
        EXPECT_EQ(go->GetComponents<Damageable>()[1]->Soak(), 2);
    }
}

}  // namespace
