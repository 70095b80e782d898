// The HUD and world pieces a match scene places: the dead bots' boxes, hints, help pages, name tags,
// map markers and the pause menu's settings.
#include "match/MatchFixture.h"

#include "content/scenes/IslandScene.h"
#include "content/ui/MatchHelpLayout.h"
#include "match/CaratBox.h"
#include "match/HintManagement.h"
#include "match/MapMasurePoint.h"
#include "match/NameTag.h"
#include "match/NameTagBoard.h"
#include "match/PauseMenu.h"
#include "match/Tutorial.h"
#include "menu/Settings.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {

using MatchPiecesTest = MatchFixture;

TEST_F(MatchPiecesTest, ADeadBotsBoxSettlesOnTheGroundAndExpires) {
    Profile(2);
    StartMatch(3, true);
    Truce();
    Run(6.0);  // the ground bots arm themselves
    ASSERT_FALSE(gc->enemy.empty());
    AIController* bot = gc->enemy[0].get();
    // Kept from before the kill, because the box is later recognised by lying within 4 m of this
    // spot.
    const Vector3 at = bot->transform()->position();
    KillBot(bot, "Hero");
    Run(4.0);  // the body leaves its box a few seconds after the kill

    CaratBox* box = nullptr;
    for (CaratBox* b : Object::FindObjectsOfType<CaratBox>())
        if (Vector3::Distance(b->transform()->position(), at) < 4.0f) box = b;
    ASSERT_NE(box, nullptr) << "the dead bot's box settles itself";
    EXPECT_TRUE(box->ground);
    RaycastHit hit;
    // The ray starts 1 m above the box, so it meets the ground from above. The mask leaves out
    // layers 2, 8, 10 and 11; a hit on something in those layers would give a false ground height.
    ASSERT_TRUE(Physics::Raycast(box->transform()->position() + Vector3::up(), Vector3::down(), hit, 10.0f,
                                 ~((1 << 2) | (1 << 8) | (1 << 10) | (1 << 11))));
    // The box's position lies collHeight above the ground: with ground at 10 and a collHeight of
    // 0.3 it must be at 10.3.
    EXPECT_NEAR(box->transform()->position().y, hit.point.y + box->collHeight, 1e-3f) << "rests on the ground";

    // A Ref turns false when its object is destroyed, whereas the raw pointer would dangle and
    // must not be used after this run.
    Ref<CaratBox> kept(box);
    Run(box->destroyTimer + 1.0);
    EXPECT_FALSE(kept) << "gone after its timer";
}

// Uses the hint area that the scene itself places at the start, so it also covers the wiring of
// its panel and text.
TEST_F(MatchPiecesTest, TheGroundStartHintShowsInTheHudPanelAndGoes) {
    Profile(2);
    StartMatch(0, true);
    GameObject* area = GameObject::Find("Hint_HINT_START");
    ASSERT_NE(area, nullptr);
    auto* hint = area->GetComponent<HintManagement>();
    ASSERT_NE(hint->InfoUI, nullptr);
    EXPECT_FALSE(hint->message.empty());
    EXPECT_NE(hint->message, "HINT_START") << "the text from the language table, not its key";
    Run(1.0);
    EXPECT_TRUE(hint->InfoUI->activeInHierarchy());
    EXPECT_EQ(hint->txt->text(), hint->message);
    // The hint has already been running for a second, so a further full delay is enough for it to
    // close.
    Run(hint->Deley);
    EXPECT_FALSE(hint->InfoUI->activeSelf());
    EXPECT_FALSE(area->activeSelf());
}

TEST_F(MatchPiecesTest, NameTagsFollowVisibleBotsNearbyAndFadeWithDistance) {
    Profile(2);
    StartMatch(3, true);
    Truce();
    Run(3.0);
    auto* board = Object::FindObjectOfType<NameTagBoard>();
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(gc->enemy.empty());
    AIController* bot = gc->enemy[0].get();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Finds a bot's label by its text, the bot's object name. Tags that are empty or inactive are
    // passed over, so a null result means that no label is showing for this bot.
    auto shownFor = [&](AIController* who) -> NameTag* {
        for (auto& tag : board->tags)
            if (tag && tag->gameObject()->activeSelf() && tag->name->text() == who->gameObject()->name()) return tag.get();
        return nullptr;
    };
    Vector3 ahead = cam->transform()->forward();
    // Flattening the view direction before normalising makes the 12 m a distance along the ground;
    // a tilted camera would otherwise put the bot above or below the player's level.
    ahead.y = 0.0f;
    const Vector3 feet = gc->player->transform()->position();
    bot->transform()->SetPosition(feet + ahead.normalized() * 12.0f);
    // A single frame updates the label before the bot has time to walk far from its place.
    engine.RunFrame(kDt);
    NameTag* tag = shownFor(bot);
    ASSERT_NE(tag, nullptr) << "a bot 12 m ahead has its label";
    EXPECT_FLOAT_EQ(tag->canvas->alpha, 1.0f);
    const Vector3 v = cam->WorldToViewportPoint(bot->transform()->position());
    // Anchors and viewport coordinates both run from 0 to 1 across the screen, so the tolerance is
    // 5 % of its width. Only x is compared, as the label need not sit at the height of the bot's
    // feet.
    EXPECT_NEAR(tag->GetComponent<RectTransform>()->anchorMin.x, v.x, 0.05f) << "over the bot";

    // The distance is again 12 m, so range cannot be what hides the label.
    bot->transform()->SetPosition(feet - ahead.normalized() * 12.0f);
    engine.RunFrame(kDt);
    EXPECT_EQ(shownFor(bot), nullptr) << "behind the camera";

    struct Case { float distance, alpha; };
    // AlphaAt is asked directly, with no bot to place: full up to fadeFrom, half at 30 m, and
    // nothing from range onwards.
    for (Case c : {Case{10, 1}, Case{board->fadeFrom, 1}, Case{30, 0.5f}, Case{board->range, 0}, Case{80, 0}})
        EXPECT_NEAR(board->AlphaAt(c.distance), c.alpha, 1e-5f) << c.distance;
}

TEST_F(MatchPiecesTest, ThePausePanelOpensTheSettingsWithTheProfilesValuesAndTheHelpPages) {
    Profile(2);
    // Written before the match starts, so that the profile is loaded with a value of the test's
    // choosing.
    PlayerPrefs::SetFloat("Cam", 0.8f);
    PlayerPrefs::Save();
    StartMatch(0, true);
    auto* menu = Object::FindObjectOfType<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->settings, nullptr);
    EXPECT_EQ(menu->settings->name(), "SettingMenu");
    EXPECT_FALSE(menu->settings->activeSelf());
    auto* settings = menu->settings->GetComponent<Settings>();
    // The panel has not been opened yet, so its controls must be filled without waiting for that.
    EXPECT_NEAR(settings->Cam->value(), menu->playerData->Cam, 1e-5f) << "loaded from the profile";

    menu->thisObject->SetActive(true);
    Transform* open = menu->thisObject->transform()->Find("SettingsButton");
    ASSERT_NE(open, nullptr);
    open->gameObject()->GetComponent<Button>()->Click();
    // activeInHierarchy also needs the parents to be active, so this proves the panel can really
    // be seen; activeSelf alone would not.
    EXPECT_TRUE(menu->settings->activeInHierarchy());
    menu->settings->transform()->Find("SettingsBack")->gameObject()->GetComponent<Button>()->Click();
    EXPECT_FALSE(menu->settings->activeSelf());
    EXPECT_TRUE(menu->thisObject->activeSelf()) << "back to the pause panel";

    auto* help = Object::FindObjectOfType<Tutorial>();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->help.size(), 3u);
    Time::SetTimeScale(0.0f);  // paused: the pages run on real time
    menu->thisObject->transform()->Find("HelpButton")->gameObject()->GetComponent<Button>()->Click();
    // Two seconds cover the wait and fade of a page, about 1.5 s together, although the game clock
    // stands still.
    engine.RunFor(2.0, kDt);
    EXPECT_TRUE(help->help[0]->gameObject()->activeSelf());
    EXPECT_TRUE(help->nextButton->activeSelf());
    help->nextButton->GetComponent<Button>()->Click();
    engine.RunFor(1.5, kDt);
    EXPECT_TRUE(help->help[1]->gameObject()->activeSelf());
    // The time scale is static, so it is set back and the clock does not stay stopped.
    Time::SetTimeScale(1.0f);
}

// Needs the island scene but no match, so it runs without the fixture and opens its own
// preferences in a temporary folder.
TEST(IslandPiecesTest, EveryVillageHasAHintAreaAndAMarkerOnTheMap) {
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    {
        // The inner block destroys the engine and its scene before the preferences are closed; the
        // folder, declared first, goes last.
        Engine engine;
        content::IslandSceneSettings s;
        // These checks look at placed objects only, so the scene is built without navigation.
        s.navMesh = false;
        s.startOnGround = true;
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildIslandScene(scene, s); });
        engine.LoadSceneNow(2);
        engine.RunFrames(2, 1.0 / 60.0);
        const auto points = Object::FindObjectsOfType<MapMasurePoint>();
        int villageHints = 0;
        for (auto* h : Object::FindObjectsOfType<HintManagement>(true))
            if (h->gameObject()->name() == "Hint_HINT_VILLAGE") ++villageHints;
        ASSERT_FALSE(points.empty());
        // Compares the two counts only; it does not pair each hint with its village.
        EXPECT_EQ(villageHints, static_cast<int>(points.size()));
        for (auto* p : points) {
            ASSERT_NE(p->dot, nullptr);
            const Vector3 at = p->transform()->position();
            // The marker takes world x and z unchanged: a village at (120, 5, -45) has its dot at
            // (120, -45).
            EXPECT_EQ(p->dot->anchoredPosition, Vector2(at.x, at.z));
        }
    }
    PlayerPrefs::Close();
}

}  // namespace
