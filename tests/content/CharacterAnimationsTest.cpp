// The player's and the bots' animation sets: what they contain and how they play on the rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/tables/CharacterAnimations.h"
#include "platform/anim/Anim.h"
#include "platform/core/Core.h"

namespace {

using B = HumanBodyBones;
using Type = AnimatorControllerParameterType;
// A fixed step makes the timings repeatable: a run of 0.3 seconds is 18 frames on every machine.
constexpr double kFrame = 1.0 / 60.0;

// The position in this list is the layer index. The tables and tests below address layers by
// number, for example 4 for Shooting and 6 for Death, so reordering the names would break them.
const char* const kLayers[] = {"Base Layer", "UpperBody", "Arms", "PistolHolding", "Shooting", "Swimming", "Death"};

struct StateEntry {
    int layer;
    const char* state;
    const char* tag;
};

// Names and tags are compared literally, odd spellings included, and a tag often differs from its
// state: Falling carries Fall, and Pistol carries Aim. The list is not every state; the tests
// below also expect a state called Empty on layers 1, 3, 4 and 6.
const StateEntry kStates[] = {
    {0, "Locomotion", "Locomotion"}, {0, "CrouchLoco", "Crouch"}, {0, "Jump", "Jump"},
    {0, "Falling", "Fall"},          {0, "ClimbLow", "Climb"},          {0, "ClimbMedium", "Climb"},
    {0, "ClimbHigh", "Climb"},       {0, "Healing", "Heal"},            {0, "Drive", "Drive"},
    {0, "Dance1", "Dance"},          {0, "Dance2", "Dance"},            {0, "Dance3", "Dance"},
    {0, "FreeFall", "Fly"},          {0, "OpenPerachute", "Parachute"}, {1, "RifleHold", "Hold"},
    {1, "Attack1", "Attack"},        {1, "Attack2", "Attack"},          {1, "Attack3", "Attack"},
    {1, "Pickup", "Pickup"},         {1, "Aura", "Aura"},               {2, "RifleAim", "Aim"},
    {2, "Pistol", "Aim"},            {3, "PistolHold", "Hold"},         {4, "rifle_shot", "Shot"},
    {4, "ReloadRifle", "Reload"},    {4, "ReloadPistol", "Reload"},     {4, "ReloadShotgun", "Reload"},
    {4, "ReloadSniper", "Reload"},   {4, "ChangePistol", "WeaponChanging"},
    {4, "Rfile_Stand_Change", "WeaponChanging"},
    {5, "SwimIdle", "Swim"},         {5, "Swimming", "Swim"},           {6, "HitFront", "Hit"},
    {6, "HitLeft", "Hit"},           {6, "HitBack", "Hit"},             {6, "HitRight", "Hit"},
    {6, "DieForward", "Death"},      {6, "DieBackward", "Death"},       {6, "Death", "Death"},
};

struct ParameterEntry {
    const char* name;
    Type type;
};

// Case matters: the bool Die and the int die are two separate parameters, and the death test
// drives the player with the first and the bot with the second.
const ParameterEntry kParameters[] = {
    {"Weapon", Type::Int},       {"ChangeWeapon", Type::Trigger}, {"Aim", Type::Bool},
    {"Shooting", Type::Bool},    {"Reload", Type::Bool},          {"Crouch", Type::Bool},
    {"Jump", Type::Bool},        {"Grounded", Type::Bool},        {"Speed", Type::Float},
    {"V", Type::Float},          {"H", Type::Float},              {"GHeight", Type::Float},
    {"WeaponType", Type::Float}, {"pos", Type::Float},            {"reloadAnim", Type::Int},
    {"die", Type::Int},          {"climber", Type::Int},          {"Pickup", Type::Trigger},
    {"PickupFloat", Type::Float}, {"heal", Type::Trigger},        {"Die", Type::Bool},
    {"Drive", Type::Bool},       {"Dance", Type::Int},            {"OpenPerachute", Type::Bool},
    {"Aura", Type::Trigger},     {"Fly", Type::Bool},             {"Melee", Type::Int},
};

struct EventEntry {
    int layer;
    const char* state;
    std::vector<std::string> events;  // in time order
};

// The table is a function-local static because its vectors and strings need run-time construction.
// It is built on the first call, and later calls return the same object.
const std::vector<EventEntry>& Events() {
    static const std::vector<EventEntry> events = {
        {0, "ClimbLow", {"climb", "finish"}},
        {0, "ClimbMedium", {"climb", "finish"}},
        {0, "ClimbHigh", {"climb", "finish"}},
        {0, "Healing", {"addHealth"}},
        {1, "Attack1", {"EnableCollider", "DesableCollider", "attackFinish"}},
        {1, "Attack2", {"EnableCollider", "DesableCollider", "attackFinish"}},
        {1, "Attack3", {"EnableCollider", "DesableCollider", "attackFinish"}},
        {4, "ReloadRifle", {"EndReloadWeapon"}},
        {4, "ReloadPistol", {"EndReloadWeapon"}},
        {4, "ReloadShotgun", {"EndReloadWeapon"}},
        {4, "ReloadSniper", {"EndReloadWeapon"}},
        {4, "ChangePistol", {"StartChanging", "ChangeMyWeapon", "GunChanged"}},
        {4, "Rfile_Stand_Change", {"StartChanging", "ChangeMyWeapon", "GunChanged"}},
    };
    return events;
}

enum class Who { Player, Bot };

AnimatorControllerRef ControllerOf(Who who) {
    return who == Who::Player ? content::PlayerAnimatorController() : content::BotAnimatorController();
}

// Runs every check once for the player's controller and once for the bots', so a state, event or
// parameter added to only one of the two sets fails here if the tables name it.
class SetContentTest : public ::testing::TestWithParam<Who> {};

TEST_P(SetContentTest, HasEveryLayerStateTagAndParameterTheGameUses) {
    const AnimatorControllerRef c = ControllerOf(GetParam());
    ASSERT_TRUE(c && c->finalized());
    // This has to be an ASSERT, since the loop after it indexes the layers by the length of
    // kLayers and would read past the end of a shorter list.
    ASSERT_EQ(c->layers.size(), std::size(kLayers));
    for (size_t i = 0; i < std::size(kLayers); ++i) EXPECT_EQ(c->layers[i].name, kLayers[i]);
    for (const StateEntry& e : kStates) {
        const AnimatorState* s = c->GetState(e.layer, e.state);
        ASSERT_NE(s, nullptr) << e.state << " on layer " << e.layer;
        EXPECT_EQ(s->tag, e.tag) << e.state;
        EXPECT_TRUE(s->length >= 0.1f && s->length <= 4.0f) << e.state << " lasts " << s->length << " s";
    }
    for (const ParameterEntry& p : kParameters) {
        const int i = c->FindParameter(std::string(p.name));
        // An absent parameter gives a negative index, which the cast in the next line would turn
        // into a huge one, so the test must stop here.
        ASSERT_GE(i, 0) << p.name;
        EXPECT_EQ(c->parameters[static_cast<size_t>(i)].type, p.type) << p.name;
    }
    // Tests that expect Locomotion from a new character, such as the climbing one, never set
    // Grounded and so depend on this default.
    EXPECT_TRUE(c->parameters[static_cast<size_t>(c->FindParameter(std::string("Grounded")))].defaultBool);
}

TEST_P(SetContentTest, StatesCarryTheirEventsInOrderAndTheirCurves) {
    const AnimatorControllerRef c = ControllerOf(GetParam());
    for (const EventEntry& e : Events()) {
        const AnimatorState* s = c->GetState(e.layer, e.state);
        ASSERT_NE(s, nullptr) << e.state;
        std::vector<AnimationEvent> sorted = s->events;
        // The stored order of the events need not be their time order, so a copy is sorted. The
        // sort is stable, so two events at the same time keep the order in which they were stored.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
        std::vector<std::string> names;
        for (const AnimationEvent& ev : sorted) names.push_back(ev.functionName);
        EXPECT_EQ(names, e.events) << e.state;
    }
    // Each climb carries a single curve, which drives pos from 0 at the start to 1. The climbing
    // test further down checks the same value as it arrives in the animator while the state plays.
    for (const char* climb : {"ClimbLow", "ClimbMedium", "ClimbHigh"}) {
        const AnimatorState* s = c->GetState(0, climb);
        ASSERT_EQ(s->curves.size(), 1u);
        EXPECT_EQ(s->curves[0].first, "pos");
        EXPECT_FLOAT_EQ(s->curves[0].second.Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(s->curves[0].second.Evaluate(1.0f), 1.0f);
    }
    ASSERT_EQ(c->GetState(1, "Pickup")->curves.size(), 1u);
    EXPECT_EQ(c->GetState(1, "Pickup")->curves[0].first, "PickupFloat");
}

// The generator names the runs Player and Bot in the test output instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Sets, SetContentTest, ::testing::Values(Who::Player, Who::Bot),
                         [](const ::testing::TestParamInfo<Who>& i) { return i.param == Who::Player ? "Player" : "Bot"; });

/// Records the events of a character as "name:arg".
class EventLog : public Behaviour {
public:
    // Entries stay in order of arrival, so comparing the whole list checks order, number and
    // arguments at once.
    std::vector<std::string> got;
    void Listen(Animator* a, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const std::string name = n;
            // The name is captured by value because the handler runs long after the loop has
            // ended. It also captures this log, which sits on the same object as the animator.
            a->AddEventHandler(this, name, [this, name](int arg) { got.push_back(name + ":" + std::to_string(arg)); });
        }
    }
    // The whole entry has to match, argument included: "EnableCollider:2" does not count an event
    // that arrived with another number.
    int Count(const std::string& e) const { return static_cast<int>(std::count(got.begin(), got.end(), e)); }
};

/// One engine per test and a rigged character playing a set.
class SetPlayTest : public ::testing::Test {
protected:
    // Builds the object, its animator with the chosen set, the bones and a fresh event log. Each
    // call replaces log, so a test that makes several characters must read the entries of one
    // before it makes the next.
    Animator* MakeCharacter(Who who = Who::Bot) {
        GameObject* go = GameObject::Create(who == Who::Player ? "Player" : "Enemy");
        Animator* a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = ControllerOf(who);
        BuildHumanoidRig(*go);
        log = go->AddComponent<EventLog>();
        return a;
    }
    static float HeightOf(Animator* a, B bone) { return a->GetBoneTransform(bone)->position().y; }
    // Asks about the layer's current state only; the state a running transition leads to has a
    // query of its own, used in the jump test.
    static bool In(Animator* a, int layer, const char* state) { return a->GetCurrentAnimatorStateInfo(layer).IsName(state); }

    Engine engine;
    // Belongs to the character made last and is null until MakeCharacter has run.
    EventLog* log = nullptr;
};

TEST_F(SetPlayTest, FinishJumpLeadsFromTheJumpBackToLocomotionOnceGrounded) {
    Animator* a = MakeCharacter(Who::Player);
    a->SetBool("Jump", true);
    // Grounded is true by default, so it has to be cleared for the character to count as airborne.
    a->SetBool("Grounded", false);
    engine.RunFor(0.2, kFrame);
    ASSERT_TRUE(In(a, 0, "Jump"));
    // Releasing Jump alone must not end the state; the way out also needs Grounded, which is still
    // false for the next 0.3 seconds.
    a->SetBool("Jump", false);
    engine.RunFor(0.3, kFrame);
    EXPECT_TRUE(In(a, 0, "Jump")) << "no landing while in the air";

    a->SetBool("Grounded", true);
    // One frame only, so the transition has begun but not finished and its name can still be read.
    // The longer run after it lets the blend complete.
    engine.RunFrame(kFrame);
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0).IsName("finishJump"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Locomotion"));
    engine.RunFor(0.3, kFrame);
    EXPECT_TRUE(In(a, 0, "Locomotion"));
    EXPECT_FALSE(a->IsInTransition(0));
}

// The parameter is the value written to reloadAnim, from 1 to 4, and names[n - 1] is the state it
// must select.
class ReloadTest : public SetPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReloadTest, ReloadAnimSelectsAReloadThatEndsWithEndReloadWeapon) {
    const char* const names[] = {"ReloadRifle", "ReloadPistol", "ReloadShotgun", "ReloadSniper"};
    const int n = GetParam();
    Animator* a = MakeCharacter();
    // Reload is a bool, which no transition resets the way it does a trigger, so the handler
    // clears it when the clip reports its end. The test then expects one event and a return to
    // Empty.
    a->AddEventHandler(log, "EndReloadWeapon", [a] { a->SetBool("Reload", false); });
    log->Listen(a, {"EndReloadWeapon"});
    // The pistol reload, number 2, is tried with weapon 1 in hand; the other three are tried with
    // weapon 2.
    a->SetInteger("Weapon", n == 2 ? 1 : 2);
    a->SetInteger("reloadAnim", n);
    a->SetBool("Reload", true);
    engine.RunFor(0.3, kFrame);
    const int shooting = a->GetLayerIndex("Shooting");
    // The index found by name has to agree with the fixed number 4 used in the tables above.
    ASSERT_EQ(shooting, 4);
    EXPECT_TRUE(In(a, shooting, names[n - 1]));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(shooting).IsTag("Reload"));
    // The state has already been playing for part of the 0.3 seconds, so its full length plus half
    // a second passes the end and leaves time for the blend to Empty.
    engine.RunFor(a->GetCurrentAnimatorStateInfo(shooting).length + 0.5, kFrame);
    // The event carries the number of the reload, so the shotgun reload, number 3, must log
    // exactly "EndReloadWeapon:3" and nothing else.
    EXPECT_EQ(log->got, std::vector<std::string>{"EndReloadWeapon:" + std::to_string(n)});
    EXPECT_TRUE(In(a, shooting, "Empty"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReloadTest, ::testing::Values(1, 2, 3, 4));

TEST_F(SetPlayTest, ClimberPicksTheClimbWhichWritesPosAndReportsStartAndFinish) {
    const char* const climbs[] = {"ClimbLow", "ClimbMedium", "ClimbHigh"};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(climbs[n - 1]);
        Animator* a = MakeCharacter();
        log->Listen(a, {"climb", "finish"});
        // The climb is selected by an int that keeps its value, so the finish event sets it back
        // to 0 and the character can settle in Locomotion.
        a->AddEventHandler(log, "finish", [a] { a->SetInteger("climber", 0); });
        a->SetInteger("climber", n);
        // Nine frames are enough for the climb to have become the current state, yet so early that
        // pos is still below 0.1.
        engine.RunFor(0.15, kFrame);
        ASSERT_TRUE(In(a, 0, climbs[n - 1]));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Climb"));
        EXPECT_LT(a->GetFloat("pos"), 0.1f);
        // Half a clip further on, pos has to be somewhere in the middle. The wide band of 0.3 to
        // 0.8 allows for the time already played and for a curve that is not a straight line.
        engine.RunFor(a->GetCurrentAnimatorStateInfo(0).length * 0.5, kFrame);
        EXPECT_GT(a->GetFloat("pos"), 0.3f);
        EXPECT_LT(a->GetFloat("pos"), 0.8f);
        engine.RunFor(a->GetCurrentAnimatorStateInfo(0).length, kFrame);
        // The character is back in Locomotion by now, as checked below, so this also shows that
        // pos keeps the last value the curve wrote instead of falling back to 0.
        EXPECT_FLOAT_EQ(a->GetFloat("pos"), 1.0f);
        EXPECT_EQ(log->got, (std::vector<std::string>{"climb:0", "finish:0"}));
        EXPECT_TRUE(In(a, 0, "Locomotion"));
        // The frame after Destroy lets the old character go before the next round builds another
        // in the same engine.
        Object::Destroy(a->gameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(SetPlayTest, ChangeWeaponPlaysTheChangeOfTheWeaponBeingDrawn) {
    for (int weapon : {1, 2}) {
        SCOPED_TRACE(weapon);
        Animator* a = MakeCharacter(Who::Player);
        log->Listen(a, {"StartChanging", "ChangeMyWeapon", "GunChanged"});
        // The weapon number is set before the trigger, because it decides which change plays: 1
        // gives the pistol's, 2 the rifle's.
        a->SetInteger("Weapon", weapon);
        a->SetTrigger("ChangeWeapon");
        engine.RunFor(0.15, kFrame);
        EXPECT_TRUE(In(a, 4, weapon == 1 ? "ChangePistol" : "Rfile_Stand_Change"));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(4).IsTag("WeaponChanging"));
        // GetBool also reads triggers. False here means the transition has used the trigger up.
        EXPECT_FALSE(a->GetBool("ChangeWeapon"));
        // Long enough for the whole change to play. The exact list of three entries would show a
        // change that started a second time.
        engine.RunFor(1.5, kFrame);
        EXPECT_EQ(log->got, (std::vector<std::string>{"StartChanging:0", "ChangeMyWeapon:0", "GunChanged:0"}));
        EXPECT_TRUE(In(a, 4, "Empty"));
        Object::Destroy(a->gameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(SetPlayTest, HealingMeleeAndPickupFireTheirEventsOnce) {
    Animator* a = MakeCharacter(Who::Player);
    log->Listen(a, {"addHealth", "EnableCollider", "DesableCollider", "attackFinish"});
    // Healing plays on layer 0 and the blow on layer 1, so both can run at once, while the pickup
    // needs the same layer as the blow and has to wait.
    a->SetTrigger("heal");
    // Melee is an int that keeps its value, so the end of the blow sets it to 0 to free the layer
    // for the pickup.
    a->AddEventHandler(log, "attackFinish", [a] { a->SetInteger("Melee", 0); });
    a->SetInteger("Melee", 2);
    a->SetTrigger("Pickup");  // waits: the attack holds the upper body
    engine.RunFor(0.3, kFrame);
    EXPECT_TRUE(In(a, 0, "Healing"));
    EXPECT_TRUE(In(a, 1, "Attack2"));
    // The trigger is still set, which proves that it has neither been used nor dropped during the
    // attack.
    EXPECT_TRUE(a->GetBool("Pickup"));
    // At 1.2 seconds in total the blow is over and its three events have each arrived once, with
    // the attack number 2 as their argument.
    engine.RunFor(0.9, kFrame);
    EXPECT_EQ(log->Count("EnableCollider:2"), 1);
    EXPECT_EQ(log->Count("DesableCollider:2"), 1);
    EXPECT_EQ(log->Count("attackFinish:2"), 1);
    EXPECT_TRUE(In(a, 1, "Pickup")) << "the pickup trigger waited for the blow to end";
    engine.RunFor(0.35, kFrame);
    // PickupFloat is written by the curve of the Pickup state, so a value above 0.5 shows that the
    // state is really playing and not merely entered.
    EXPECT_GT(a->GetFloat("PickupFloat"), 0.5f) << "the hand is down";
    engine.RunFor(2.0, kFrame);
    EXPECT_EQ(log->Count("addHealth:0"), 1);
    EXPECT_TRUE(In(a, 0, "Locomotion"));
    EXPECT_TRUE(In(a, 1, "Empty"));
}

TEST_F(SetPlayTest, DeathsLayTheBodyDownAndHitsReturnToEmpty) {
    struct Case {
        Who who;
        const char* param;
        int value;
        const char* state;
    };
    // The bot's deaths are chosen by an int, 1 for forward and 2 for backward. The player has a
    // single death behind a bool, so the value in its row is not read.
    for (const Case& c : {Case{Who::Bot, "die", 1, "DieForward"}, Case{Who::Bot, "die", 2, "DieBackward"},
                          Case{Who::Player, "Die", 1, "Death"}}) {
        SCOPED_TRACE(c.state);
        Animator* a = MakeCharacter(c.who);
        // Play enters the hit directly, without a parameter. The hit has to return to Empty by
        // itself within 0.7 seconds, so that the death starts from a free layer.
        a->Play("HitLeft", 6);
        engine.RunFor(0.2, kFrame);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(6).IsTag("Hit"));
        engine.RunFor(0.5, kFrame);
        EXPECT_TRUE(In(a, 6, "Empty"));
        // The head must be up again before the fall; otherwise the low limits checked afterwards
        // would prove nothing about the death clip.
        EXPECT_GT(HeightOf(a, B::Head), 1.55f);

        if (std::string(c.param) == "Die") a->SetBool("Die", true);
        else a->SetInteger("die", c.value);
        engine.RunFor(2.0, kFrame);
        EXPECT_TRUE(In(a, 6, c.state));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(6).IsTag("Death"));
        EXPECT_LT(HeightOf(a, B::Head), 0.45f);
        EXPECT_LT(HeightOf(a, B::Hips), 0.3f);
        EXPECT_LT(HeightOf(a, B::RightFoot), 0.4f);
        Object::Destroy(a->gameObject());
        engine.RunFrame(kFrame);
    }
}

// A value for the Speed parameter, the stance and the ground speed that the two together must
// produce.
struct SpeedCase {
    float speed;
    bool crouch;
    float metresPerSecond;
};

class RootMotionSetTest : public SetPlayTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(RootMotionSetTest, LocomotionMovesAtHumanSpeeds) {
    const SpeedCase& c = GetParam();
    Animator* a = MakeCharacter(Who::Player);
    a->applyRootMotion = true;
    a->SetBool("Crouch", c.crouch);
    engine.RunFor(0.5, kFrame);  // settle into the stance
    // The start is taken after the half second of settling, so that movement during the change of
    // stance does not count towards the distance.
    const Vector3 start = a->transform()->position();
    a->SetFloat("Speed", c.speed);
    a->SetFloat("V", 1.0f);
    engine.RunFor(2.0, kFrame);
    // Two seconds at 4 metres per second must cover 8 metres. The tolerance of 0.1 leaves room for
    // the blend from standing to moving.
    EXPECT_NEAR(Vector3::Distance(start, a->transform()->position()), 2.0f * c.metresPerSecond, 0.1f);
    // The distance walked and the speed function are held to the same number, so the clips and the
    // value given to other code cannot drift apart.
    EXPECT_NEAR(content::LocomotionSpeed(c.speed, c.crouch), c.metresPerSecond, 1e-4f);
}

// The same Speed of 1.0 gives 4.0 standing but 1.8 crouched. The last row has no speed and checks
// that an idle character stays where it is.
INSTANTIATE_TEST_SUITE_P(Speeds, RootMotionSetTest,
                         ::testing::Values(SpeedCase{0.5f, false, 1.5f}, SpeedCase{1.0f, false, 4.0f},
                                           SpeedCase{2.0f, false, 6.0f}, SpeedCase{0.5f, true, 0.8f},
                                           SpeedCase{1.0f, true, 1.8f}, SpeedCase{0.0f, false, 0.0f}));

TEST_F(SetPlayTest, PosesPutHeadsAndHandsWhereTheyBelong) {
    Animator* a = MakeCharacter(Who::Player);
    engine.RunFor(0.5, kFrame);
    // Measured before any parameter is touched; the crouching and swimming checks below compare
    // against it.
    const float standingHead = HeightOf(a, B::Head);
    EXPECT_NEAR(standingHead, 1.66f, 0.05f);
    EXPECT_NEAR(HeightOf(a, B::RightHand), 0.92f, 0.08f);

    a->SetBool("Crouch", true);
    engine.RunFor(0.5, kFrame);
    EXPECT_LT(HeightOf(a, B::Hips), 0.8f);
    EXPECT_LT(HeightOf(a, B::Head), standingHead - 0.2f);
    EXPECT_NEAR(HeightOf(a, B::LeftFoot), 0.08f, 0.05f) << "feet stay on the ground";
    // Parameters keep their values, so each pose is undone before the next is set up; otherwise
    // the poses would mix.
    a->SetBool("Crouch", false);

    a->SetInteger("Weapon", 2);
    a->SetBool("Aim", true);
    engine.RunFor(0.5, kFrame);
    Transform* hand = a->GetBoneTransform(B::RightHand);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(2).IsTag("Aim"));
    EXPECT_GT(hand->position().z, 0.3f) << "the gun hand is in front";
    EXPECT_GT(hand->position().y, 1.15f);
    EXPECT_LT(hand->position().y, 1.6f);
    EXPECT_LT(Vector3::Angle(hand->forward(), Vector3::forward()), 15.0f) << "a gun in the hand points ahead";
    EXPECT_GT(a->GetBoneTransform(B::LeftHand)->position().z, hand->position().z) << "the left hand holds the barrel";

    // Aim stays true while the weapon changes, so the arms have to go straight from the rifle aim
    // to the pistol aim.
    a->SetInteger("Weapon", 1);
    engine.RunFor(0.5, kFrame);
    EXPECT_TRUE(In(a, 2, "Pistol"));
    EXPECT_TRUE(In(a, 3, "Empty")) << "the holding layer above lets go of an aimed pistol";
    EXPECT_GT(hand->position().z, 0.4f);
    EXPECT_NEAR(hand->position().y, 1.4f, 0.12f);
    EXPECT_LT(std::fabs(hand->position().x), 0.15f) << "both hands meet in front";
    a->SetBool("Aim", false);
    a->SetInteger("Weapon", 0);

    // The parachute pose is entered in the air, so Grounded is cleared with it; both are set back
    // before the landing is checked.
    a->SetBool("Grounded", false);
    a->SetBool("OpenPerachute", true);
    engine.RunFor(0.8, kFrame);
    EXPECT_TRUE(In(a, 0, "OpenPerachute"));
    EXPECT_GT(HeightOf(a, B::LeftHand), HeightOf(a, B::Head)) << "hands up on the toggles";
    a->SetBool("Grounded", true);
    a->SetBool("OpenPerachute", false);
    engine.RunFor(0.5, kFrame);
    EXPECT_TRUE(In(a, 0, "Locomotion"));

    a->SetBool("Drive", true);
    engine.RunFor(0.5, kFrame);
    EXPECT_TRUE(In(a, 0, "Drive"));
    EXPECT_LT(HeightOf(a, B::Hips), 0.65f) << "seated";
    a->SetBool("Drive", false);
    engine.RunFor(0.5, kFrame);

    // The swimming layer is faded in through its weight and not by a parameter. Speed then has to
    // bring up the stroke, the state Swimming of layer 5.
    a->SetLayerWeight(a->GetLayerIndex("Swimming"), 1.0f);
    a->SetFloat("Speed", 1.0f);
    engine.RunFor(0.8, kFrame);
    EXPECT_TRUE(In(a, 5, "Swimming"));
    // The line from hips to head shows how the body lies: 0 degrees from up is upright and 90 is
    // flat. Between 60 and 90 the swimmer is stretched out with the head slightly higher than the
    // hips.
    const Vector3 body = a->GetBoneTransform(B::Head)->position() - a->GetBoneTransform(B::Hips)->position();
    EXPECT_LT(Vector3::Angle(body, Vector3::up()), 90.0f);
    EXPECT_GT(Vector3::Angle(body, Vector3::up()), 60.0f) << "lying along the water";
    EXPECT_NEAR(HeightOf(a, B::Head), standingHead, 0.25f);
}

TEST_F(SetPlayTest, EveryStatePosesEveryBoneFinitelyAboveTheGround) {
    Animator* a = MakeCharacter(Who::Player);
    const AnimatorControllerRef c = a->runtimeAnimatorController;
    for (size_t layer = 0; layer < c->layers.size(); ++layer) {
        // The loop walks the controller's own states and not the table above, so a newly added
        // state is covered without any change here.
        for (const AnimatorState& s : c->layers[layer].stateMachine.states) {
            SCOPED_TRACE(s.fullPath);
            // Rebind comes before the weight and Play, so that each state starts afresh and not
            // from the one tested before it.
            a->Rebind();
            a->SetLayerWeight(static_cast<int>(layer), 1.0f);
            a->Play(s.name, static_cast<int>(layer), 0.0f);
            // The animator is stepped directly, without the engine, through 40 frames, which is
            // the first two thirds of a second of each state.
            for (int f = 0; f < 40; ++f) {
                a->Evaluate(static_cast<float>(kFrame));
                for (int b = 0; b < kHumanBoneCount; ++b) {
                    const Vector3 p = a->GetBoneTransform(static_cast<B>(b))->position();
                    ASSERT_TRUE(p.IsFinite()) << HumanBodyBoneName(static_cast<B>(b));
                    // Bones may dip up to 5 centimetres below zero, which leaves room for small
                    // errors in the poses.
                    ASSERT_GT(p.y, -0.05f) << HumanBodyBoneName(static_cast<B>(b)) << " under the ground at frame " << f;
                }
            }
        }
    }
}

}  // namespace

TEST_F(SetPlayTest, SideAndBackStepsMoveWithoutForwardSpeed) {
    struct Case { float h, v; Vector3 direction; };
    // One row for each direction: right and left use only H, and back uses a negative V.
    for (Case c : {Case{1, 0, Vector3::right()}, Case{-1, 0, Vector3::left()}, Case{0, -1, Vector3::back()}}) {
        Animator* a = MakeCharacter(Who::Player);
        a->applyRootMotion = true;
        engine.RunFor(0.5, kFrame);
        const Vector3 start = a->transform()->position();
        a->SetFloat("Speed", c.v < 0 ? -1.0f : 0.0f);  // what the movement writes for these sticks
        a->SetFloat("H", c.h);
        a->SetFloat("V", c.v);
        engine.RunFor(2.0, kFrame);
        const Vector3 moved = a->transform()->position() - start;
        // A dot product above 0.99 keeps the path within about 8 degrees of the wanted direction.
        // A character that has not moved would fail too, as its direction has no length.
        EXPECT_GT(Vector3::Dot(moved.normalized(), c.direction), 0.99f) << c.h << "," << c.v;
        // All three directions must move at the pace of a forward Speed of 0.75, although Speed
        // itself is 0 or -1 here.
        EXPECT_NEAR(moved.magnitude(), 2.0f * content::LocomotionSpeed(0.75f, false), 0.15f);
        Object::Destroy(a->gameObject());
        engine.RunFrame(kFrame);
    }
}
