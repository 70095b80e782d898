// The HUD and world pieces a match scene places: the dead bots' boxes, hints, help pages, name tags,
// map markers and the pause menu's settings.
#include "match/MatchFixture.h"

#include "match/CaratBox.h"
#include "platform/physics/Physics.h"

namespace {

using MatchPiecesTest = MatchFixture;

TEST_F(MatchPiecesTest, ADeadBotsBoxSettlesOnTheGroundAndExpires) {
    Profile(2);
    StartMatch(3, true);
    Truce();
    Run(6.0);  // the ground bots arm themselves
    ASSERT_FALSE(gc->enemy.empty());
    AIController* bot = gc->enemy[0].get();
    const Vector3 at = bot->transform()->position();
    KillBot(bot, "Hero");
    Run(4.0);  // the body leaves its box a few seconds after the kill

    CaratBox* box = nullptr;
    for (CaratBox* b : Object::FindObjectsOfType<CaratBox>())
        if (Vector3::Distance(b->transform()->position(), at) < 4.0f) box = b;
    ASSERT_NE(box, nullptr) << "the dead bot's box settles itself";
    EXPECT_TRUE(box->ground);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(box->transform()->position() + Vector3::up(), Vector3::down(), hit, 10.0f,
                                 ~((1 << 2) | (1 << 8) | (1 << 10) | (1 << 11))));
    EXPECT_NEAR(box->transform()->position().y, hit.point.y + box->collHeight, 1e-3f) << "rests on the ground";

    Ref<CaratBox> kept(box);
    Run(box->destroyTimer + 1.0);
    EXPECT_FALSE(kept) << "gone after its timer";
}

}  // namespace
