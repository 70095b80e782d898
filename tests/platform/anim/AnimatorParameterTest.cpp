// Parameters: hashes, damping, defaults, and what bad names and types do.
#include "AnimTestSupport.h"

using namespace animtest;

namespace {

AnimatorControllerRef ParameterController() {
    AnimatorController c;
    c.name = "parameters";
    // Five parameters covering all four types. Apart from "Speed" and the trigger their defaults
    // differ from zero or false, so a lost default shows up in the tests.
    c.AddFloat("Speed", 0.0f);
    c.AddFloat("Height", 1.5f);
    c.AddInt("Weapon", 2);
    c.AddBool("Grounded", true);
    c.AddTrigger("Jump");
    c.AddLayer("Base Layer").stateMachine.AddState(MakeState("Idle", 1.0f, true));
    return Share(c);
}

using ParameterTest = AnimTest;

TEST_F(ParameterTest, HashIsStableAndAddressesTheSameParameterAsTheName) {
    // FNV-1a: these values must never change (ids may be stored as constants by the game).
    EXPECT_EQ(Animator::StringToHash(""), -2128831035);
    // One round of the hash: (0x811C9DC5 xor 0x61) * 16777619, cut to 32 bits, is 0xE40C292C,
    // which reads as -468965076 in a signed int.
    EXPECT_EQ(Animator::StringToHash("a"), -468965076);
    EXPECT_EQ(Animator::StringToHash("Speed"), 174817312);

    Animator* a = MakeAnimator(ParameterController());
    const int speed = Animator::StringToHash("Speed");
    a->SetFloat(speed, 3.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 3.5f);
    a->SetInteger("Weapon", 7);
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("Weapon")), 7);
}

TEST_F(ParameterTest, StartAtTheirDefaultsAndResetWithAnotherController) {
    Animator* a = MakeAnimator(ParameterController());
    EXPECT_FLOAT_EQ(a->GetFloat("Height"), 1.5f);
    EXPECT_EQ(a->GetInteger("Weapon"), 2);
    EXPECT_TRUE(a->GetBool("Grounded"));
    // A trigger can be read as a bool and is false until it is set.
    EXPECT_FALSE(a->GetBool("Jump"));
    a->SetFloat("Height", 9.0f);
    // An equal controller still counts as another one: assigning it drops the 9.0 and restores the
    // default.
    a->runtimeAnimatorController = ParameterController();
    EXPECT_FLOAT_EQ(a->GetFloat("Height"), 1.5f);
    a->SetInteger("Weapon", 5);
    a->Rebind();
    EXPECT_EQ(a->GetInteger("Weapon"), 2) << "Rebind resets the parameters";
}

TEST_F(ParameterTest, DampedSetFollowsSmoothDamp) {
    // Hand-computed SmoothDamp from 0 towards 1 with smoothTime 0.2 and 60 Hz frames.
    const std::vector<std::pair<int, float>> expected = {{1, 0.0122102f}, {2, 0.0441841f}, {3, 0.0895743f},
                                                         {10, 0.4951687f}, {30, 0.9592916f}};
    Animator* a = MakeAnimator(ParameterController());
    size_t next = 0;
    for (int call = 1; call <= 30; ++call) {
        // The time step is passed in and no frame runs, so each call is one damping step. For the
        // first, omega is 2 / 0.2 = 10 and x is 10 / 60; the decay factor is about 0.84668, giving
        // 1 - 1.16667 * 0.84668 = 0.01221.
        a->SetFloat("Speed", 1.0f, 0.2f, 1.0f / 60.0f);
        // Walks the table in step with the calls, so its entries must stay in ascending order or
        // later ones are never checked.
        if (next < expected.size() && expected[next].first == call) {
            EXPECT_NEAR(a->GetFloat("Speed"), expected[next].second, 2e-5f) << "after call " << call;
            ++next;
        }
    }
}

TEST_F(ParameterTest, PlainSetClearsTheDampingVelocity) {
    Animator* a = MakeAnimator(ParameterController());
    for (int i = 0; i < 5; ++i) a->SetFloat("Speed", 1.0f, 0.2f, 1.0f / 60.0f);
    // Five damped calls have built up speed. If this plain set kept it, the next damped step would
    // go further than 0.0122.
    a->SetFloat("Speed", 0.0f);
    a->SetFloat("Speed", 1.0f, 0.2f, 1.0f / 60.0f);
    EXPECT_NEAR(a->GetFloat("Speed"), 0.0122102f, 2e-5f) << "the second run starts at rest";
    a->SetFloat("Speed", 4.0f, 0.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 4.0f) << "no damping time sets the value at once";
}

TEST_F(ParameterTest, UnknownNamesAndWrongTypesWarnOnceAndChangeNothing) {
    Animator* a = MakeAnimator(ParameterController());
    LogCapture cap;
    // Three identical mistakes must give one message, so a bad name used every frame does not
    // flood the log.
    for (int i = 0; i < 3; ++i) a->SetFloat("Sped", 1.0f);
    EXPECT_EQ(cap.Count("parameter 'Sped' does not exist"), 1);
    EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0.0f);

    a->SetFloat("Weapon", 3.0f);
    EXPECT_TRUE(cap.Contains("parameter 'Weapon' has another type"));
    EXPECT_EQ(a->GetInteger("Weapon"), 2);
    a->SetTrigger("Grounded");
    EXPECT_TRUE(cap.Contains("parameter 'Grounded' has another type"));
    // A NaN is not stored. "Speed" has had no valid write in this test, so it still reads its
    // default of 0.
    a->SetFloat("Speed", std::nanf(""));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(a->HasParameter("Jump"));
    EXPECT_FALSE(a->HasParameter("Sped"));
    // Writing to "Sped" has not created a parameter: the count is still the five declared.
    EXPECT_EQ(a->parameterCount(), 5);
}

}  // namespace
