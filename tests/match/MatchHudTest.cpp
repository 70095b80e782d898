/*
 * Runs real matches and checks what the player sees around the game itself: the map, pause panel,
 * name tags, hints, help pages, death effects, mouse capture and weapon slots. Each test calls
 * Profile before StartMatch, then reaches the live objects through gc or a scene search, or builds
 * small ones by hand. It changes a field, a position or a preference, lets time pass with Run or
 * the engine's frame calls, and reads the result back from the public fields. PlayerPrefs, Time
 * and Controls are static state that the match code and the tests share. Tests that depend on
 * input or its on-screen controls install Controls before the match starts.
 */
#include "match/MatchFixture.h"

#include "match/DeathEffect.h"
#include "match/HintManagement.h"
#include "match/MapController.h"
#include "menu/RewerdMsg.h"
#include "match/NameTag.h"
#include "match/PauseMenu.h"
#include "match/Tutorial.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/WaterRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using MatchHudTest = MatchFixture;

// SetSize adds its step to the group's scale, and the limit is compared with the scale before the
// step. From 1.25 a step of 0.1 is therefore accepted and ends at 1.35, past the limit, and only
// the next one is refused. Both axes start equal, so reading x is enough.
TEST_F(MatchHudTest, ZoomStepsMayEndBeyondTheLimitAndTheFullMapRestoresTheSmallMapsZoom) {
    Profile(2);
    StartMatch(0, true);
    MapController* map = gc->map.get();
    ASSERT_NE(map, nullptr);
    Transform* group = map->MainGroup->transform();
    group->SetLocalScale({1.25f, 1.25f, 1});
    map->SetSize(0.1f);
    EXPECT_NEAR(group->localScale().x, 1.35f, 1e-5f);
    map->SetSize(0.1f);  // above maxZoom: refused
    EXPECT_NEAR(group->localScale().x, 1.35f, 1e-5f);
    // A step down is accepted even from beyond the limit: 1.35 - 0.5 = 0.85. This odd value is
    // also what the small map must come back to below, so a fixed default zoom could not pass.
    map->SetSize(-0.5f);
    EXPECT_NEAR(group->localScale().x, 0.85f, 1e-5f);

    // FullSize is a toggle. The first call has to remember the current 0.85 before it sets the
    // full map's own 0.63, and the second call puts it back together with the small panel size and
    // the zone warning.
    map->FullSize();
    EXPECT_TRUE(map->BigMap);
    EXPECT_FLOAT_EQ(group->localScale().x, 0.63f);
    EXPECT_FALSE(map->ZoneWarning->activeSelf());
    map->SetSize(0.1f);  // no zoom on the full map
    EXPECT_FLOAT_EQ(group->localScale().x, 0.63f);
    EXPECT_EQ(map->GetComponent<RectTransform>()->sizeDelta, Vector2(1000, 1000));
    map->FullSize();
    EXPECT_FALSE(map->BigMap);
    EXPECT_NEAR(group->localScale().x, 0.85f, 1e-5f);
    EXPECT_EQ(map->GetComponent<RectTransform>()->sizeDelta, Vector2(380, 240));
    EXPECT_TRUE(map->ZoneWarning->activeSelf());
}

// Map units equal world metres, with world x on the map's x and world z on its y; height plays no
// part. The map picture is shifted by the negated player position, so a player at x 120 gives a
// dot at 120 and a picture at -120, which keeps the dot in the middle.
TEST_F(MatchHudTest, PlayerMarkerFollowsThePlayerAndKeepsItsScreenSize) {
    Profile(2);
    StartMatch(0, true);
    MapController* map = gc->map.get();
    gc->player->transform()->SetPosition({120, 300, -45});
    engine.RunFrame(kDt);
    // Read after the frame, because the player may have moved from where it was put; the marker is
    // compared with where the player really is.
    const Vector3 p = gc->player->transform()->position();
    EXPECT_NEAR(map->playerDot->anchoredPosition.x, p.x, 1e-3f);
    EXPECT_NEAR(map->playerDot->anchoredPosition.y, p.z, 1e-3f);
    EXPECT_NEAR(map->Map->anchoredPosition.x, -p.x, 1e-3f);
    EXPECT_NEAR(map->Map->anchoredPosition.y, -p.z, 1e-3f);
    const float zoom = map->MainGroup->transform()->localScale().x;
    // The dot is scaled inside the zoomed group, so its own scale must be the wanted size divided
    // by the zoom. At a zoom of 0.5, for example, a size of 1 needs a local scale of 2.
    EXPECT_NEAR(map->playerDot->transform()->localScale().x * zoom, map->playerDotSize, 1e-4f);
    // New markers are live copies of the template.
    RectTransform* dot = map->getNewDot();
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->gameObject()->activeSelf());
    EXPECT_EQ(dot->transform()->parent(), map->EnemyDot->transform()->parent());
}

TEST_F(MatchHudTest, PauseStopsTimeResumeAppliesTheQualityAndExitGoesToTheStartupScene) {
    Profile(0);
    // OnExit loads build index 0, so a scene has to be registered there before the test leaves the
    // match.
    SceneManager::RegisterScene(0, "Startup", [](Scene& scene) { scene.CreateGameObject("StartupCanvas"); });
    Controls::Install();
    StartMatch(0, true);
    auto* menu = Object::FindObjectOfType<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    GameObject* waterGo = GameObject::Create("Sea");
    auto* water = waterGo->AddComponent<WaterRenderer>();
    // The test supplies its own water so that it can watch which quality OnResume gives it.
    menu->water = water;
    engine.RunFrame(kDt);
    EXPECT_FALSE(menu->thisObject->activeSelf());
    {
        ScriptedInput input;
        input.Tap("Pause");
        // Several frames give the tap time to pass through the input and reach the menu.
        engine.RunFrames(3, kDt);
    }
    EXPECT_TRUE(menu->thisObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // With a time scale of 0 frames still run but the game clock must not advance, hence the exact
    // comparison.
    const float before = Time::time();
    engine.RunFrames(10, kDt);
    EXPECT_EQ(Time::time(), before);

    struct Case { int quality; float step; WaterQuality water; };
    for (Case c : {Case{0, 0.04f, WaterQuality::Simple}, Case{1, 0.03f, WaterQuality::Simple},
                   Case{2, 0.02f, WaterQuality::Simple}, Case{3, 0.02f, WaterQuality::Reflective},
                   Case{4, 0.02f, WaterQuality::Refractive}}) {
        // The quality is changed directly in the shared player data, and OnResume has to read it
        // afresh on each call. Only the first pass really leaves the pause; the later ones call
        // OnResume with the panel already hidden and check that it still applies the settings.
        // Qualities 0 and 1 also lengthen the physics step, while 3 and 4 differ from 2 in the
        // water alone.
        menu->playerData->GraphicsQuility = c.quality;
        menu->OnResume();
        EXPECT_FALSE(menu->thisObject->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), c.step) << c.quality;
        EXPECT_EQ(water->quality, c.water) << c.quality;
    }
    EXPECT_FLOAT_EQ(PauseMenu::LodShareFor(8.0f), 1.0f);
    EXPECT_LT(PauseMenu::LodShareFor(200.0f), PauseMenu::LodShareFor(30.0f));

    // Time is stopped again because the loop left it running; otherwise the check after OnExit
    // would prove nothing. The scene change itself is looked for one frame later.
    Time::SetTimeScale(0.0f);
    menu->OnExit();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    engine.RunFrame(kDt);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
}

// The background is 10 wide plus 20 for each character at font size 20, so "Hero" gives 4 * 20 +
// 10 = 90. The Hindi name has six code points but 18 bytes in UTF-8: it must give 130, where
// counting bytes would give 370. An empty name leaves just the margin of 10.
TEST_F(MatchHudTest, NameTagFitsItsBackgroundToTheName) {
    Profile(2);
    StartMatch(0, true);
    GameObject* go = GameObject::Create("Tag");
    auto* tag = go->AddComponent<NameTag>();
    GameObject* textGo = GameObject::Create("Name", go->transform());
    tag->name = textGo->AddComponent<Text>();
    tag->name->fontSize = 20;
    GameObject* bg = GameObject::Create("BG", go->transform());
    RectTransform::Ensure(bg);
    tag->BG = bg->AddComponent<Image>();
    tag->canvas = go->AddComponent<CanvasGroup>();
    struct Case { const char* name; float width; };
    for (Case c : {Case{"Hero", 4 * 20 + 10.0f}, Case{"शेरखान", 6 * 20 + 10.0f}, Case{"", 10.0f}}) {
        tag->Set(c.name, Color::red());
        EXPECT_EQ(tag->name->text(), c.name);
        EXPECT_EQ(bg->GetComponent<RectTransform>()->sizeDelta, Vector2(c.width, 23.0f)) << c.name;
        EXPECT_EQ(tag->BG->color, Color::red());
    }
    tag->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(tag->canvas->alpha, 0.25f);
}

TEST_F(MatchHudTest, HintShowsWhileThePlayerStandsInItAndClosesForGood) {
    Profile(2);
    StartMatch(0, true);
    Run(1.0);  // standing on the floor
    GameObject* panel = GameObject::Create("InfoUI");
    GameObject::Create("Text", panel->transform())->AddComponent<Text>();
    panel->SetActive(false);
    GameObject* area = GameObject::Create("Hint");
    // The area stays inactive until its collider, message and panel are set, so the hint does not
    // start working with half of its fields filled. The test never assigns hint->txt, so the hint
    // has to find the panel's Text by itself.
    area->SetActive(false);
    area->transform()->SetPosition(gc->player->transform()->position());
    auto* box = area->AddComponent<BoxCollider>();
    box->SetSize({6, 6, 6});
    box->SetIsTrigger(true);
    auto* hint = area->AddComponent<HintManagement>();
    hint->message = "Loot the houses";
    hint->InfoUI = panel;
    area->SetActive(true);
    const Ref<GameObject> held(area);
    Run(0.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(hint->txt->text(), "Loot the houses");
    // The player has not left the box, so it is the hint's own delay that closes the panel. The
    // area goes inactive too, which is what keeps the hint from showing again.
    Run(6.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(held->activeSelf());
}

// An area far from the player keeps out of the physics (bots in a village cost nothing), and still
// shows its hint when the player is put down in it at once.
TEST_F(MatchHudTest, AFarHintAreaWakesWhenThePlayerArrives) {
    Profile(2);
    StartMatch(0, true);
    Run(1.0);
    GameObject* panel = GameObject::Create("InfoUI");
    GameObject::Create("Text", panel->transform())->AddComponent<Text>();
    panel->SetActive(false);
    GameObject* area = GameObject::Create("Hint");
    area->SetActive(false);
    // The centre is 60 m away and the radius is 10 m, which leaves 50 m between the player and the
    // edge.
    const Vector3 village = gc->player->transform()->position() + Vector3(60.0f, 0.0f, 0.0f);
    area->transform()->SetPosition(village);
    auto* sphere = area->AddComponent<SphereCollider>();
    sphere->SetRadius(10.0f);
    sphere->SetIsTrigger(true);
    auto* hint = area->AddComponent<HintManagement>();
    hint->message = "A village";
    hint->InfoUI = panel;
    area->SetActive(true);
    Run(0.5);
    EXPECT_FALSE(sphere->enabled()) << "out of the physics while the player is 50 m off its edge";
    EXPECT_FALSE(panel->activeSelf());

    Rigidbody* body = gc->player->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The jump goes through the rigid body and lands 3 m from the centre, well inside the radius.
    // The area must notice the player by distance, since its switched-off collider cannot report a
    // contact, then enable the collider and show the hint within half a second.
    body->SetPosition(village + Vector3(3.0f, 0.0f, 0.0f));
    Run(0.5);
    EXPECT_TRUE(sphere->enabled());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(hint->txt->text(), "A village");
}

TEST_F(MatchHudTest, HelpPagesFadeInWaitForNextAndFadeOut) {
    Profile(2);
    StartMatch(0, true);
    GameObject* root = GameObject::Create("Help");
    auto* tutorial = root->AddComponent<Tutorial>();
    for (int k = 0; k < 2; ++k) {
        GameObject* page = GameObject::Create("Page" + std::to_string(k), root->transform());
        tutorial->help.emplace_back(page->AddComponent<CanvasGroup>());
        page->SetActive(false);
    }
    tutorial->nextButton = GameObject::Create("Next", root->transform());
    tutorial->nextButton->SetActive(false);
    tutorial->StartV();
    // Still inside the first second of waiting, so the button must not be there yet. The next run
    // ends at 1.9 s, after the fade is complete at about 1.5 s.
    Run(0.9);
    EXPECT_FALSE(tutorial->nextButton->activeSelf());
    Run(1.0);  // 1 s wait plus ten fade steps of 0.05 s
    EXPECT_TRUE(tutorial->nextButton->activeSelf());
    EXPECT_TRUE(tutorial->help[0]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(tutorial->help[0]->alpha, 1.0f);
    Run(3.0);  // it waits for next
    EXPECT_TRUE(tutorial->help[0]->gameObject()->activeSelf());
    // One call both fades out the current page and brings in the following one. The Next flag must
    // be false again afterwards, or the second page would be skipped without waiting.
    tutorial->next();
    Run(1.5);
    EXPECT_FALSE(tutorial->help[0]->gameObject()->activeSelf());
    EXPECT_TRUE(tutorial->help[1]->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->Next);
    tutorial->next();
    Run(1.5);
    EXPECT_FALSE(tutorial->help[1]->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->nextButton->activeSelf());
}

// A body of two parts, each with its own texture, and the effect materials.
class DeathEffectTest : public MatchFixture {
protected:
    // Builds the body and records its renderers and textures in part order for the checks. The
    // effect's number is an index into mat: 0 has no material and means no effect, 1 is red and 2
    // is blue. Each call appends to both lists, so a test that builds a second body has to clear
    // renderers first.
    DeathEffect* Body() {
        GameObject* body = GameObject::Create("Body");
        for (int k = 0; k < 2; ++k) {
            GameObject* part = GameObject::Create("Part" + std::to_string(k), body->transform());
            auto* r = part->AddComponent<MeshRenderer>(MeshBuilder::Cube({1, 1, 1}), std::make_shared<Material>());
            r->sharedMaterial->mainTexture = std::make_shared<Texture>(1, 1, std::vector<unsigned char>(4, 255));
            textures.push_back(r->sharedMaterial->mainTexture);
            renderers.push_back(r);
        }
        auto* effect = body->AddComponent<DeathEffect>();
        effect->mat = {nullptr, std::make_shared<Material>(Color::red()), std::make_shared<Material>(Color::blue())};
        return effect;
    }
    // The default of -1 tells a material that never received the property from one whose dissolve
    // stands at 0.
    float Amount(int part) const { return renderers[part]->sharedMaterial->GetFloat("_DissolveAmount", -1.0f); }

    std::vector<TexturePtr> textures;
    std::vector<MeshRenderer*> renderers;
};

TEST_F(DeathEffectTest, TheEquippedEffectDissolvesTheBodyKeepingItsTextures) {
    Profile(2);
    PlayerPrefs::SetInt("C_DeathEffect", 2);
    StartMatch(0, true);
    DeathEffect* effect = Body();
    // The equipped effect is read about two seconds after the body appears, so Death must come
    // later than that.
    Run(2.1);
    EXPECT_EQ(effect->value, 2);
    ASSERT_EQ(effect->objR.size(), 2u);
    effect->Death();
    // Both parts share the effect's colour but keep different textures, which one common material
    // could not hold; each part needs its own copy.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(renderers[k]->sharedMaterial->color, Color::blue());
        EXPECT_EQ(renderers[k]->sharedMaterial->mainTexture, textures[k]);
    }
    // The dissolve takes about 2.5 s: 1.25 s gives 0.5, and 2.55 s in total is past the end, where
    // the amount stays at exactly 1.
    Run(1.25);
    EXPECT_NEAR(Amount(0), 0.5f, 0.03f);
    Run(1.3);
    EXPECT_FLOAT_EQ(Amount(0), 1.0f);
    EXPECT_FLOAT_EQ(Amount(1), 1.0f);
}

TEST_F(DeathEffectTest, NothingHappensWithoutAnEffectOrInTheFirstTwoSeconds) {
    Profile(2);
    StartMatch(0, true);
    DeathEffect* none = Body();
    Run(2.1);
    none->Death();
    Run(3.0);
    EXPECT_EQ(Amount(0), -1.0f);

    PlayerPrefs::SetInt("C_DeathEffect", 1);
    // Without this, Amount(0) would go on reading the first body's part.
    renderers.clear();
    DeathEffect* early = Body();
    Run(0.5);
    early->Death();  // the equipped effect is not read yet
    Run(3.0);
    EXPECT_EQ(Amount(0), -1.0f);
}

TEST_F(DeathEffectTest, APreviewStopsTheRunningDissolveAndRestoresTheModel) {
    Profile(2);
    StartMatch(0, true);
    DeathEffect* preview = Body();
    preview->ForMenu = true;
    Run(2.1);
    // One second gives about 0.4. After the restart half a second gives about 0.2, less than
    // first, which shows that the count began again. Had the old run gone on, the amount would
    // have been higher instead.
    preview->Play(1);
    Run(1.0);
    const float first = Amount(0);
    EXPECT_GT(first, 0.2f);
    preview->Play(2);  // starts again from nothing with the second effect
    EXPECT_EQ(renderers[0]->sharedMaterial->color, Color::blue());
    Run(0.5);
    EXPECT_LT(Amount(0), first);
    Run(2.2);
    EXPECT_FLOAT_EQ(Amount(0), 1.0f);
    Run(1.1);  // a second of real time later the model is whole again
    EXPECT_FLOAT_EQ(Amount(0), 0.0f);
}

// The killer's name decides: "Hero" is the profile's name and "ShadowFang" is not.
TEST_F(DeathEffectTest, OnlyBotsKilledByThePlayerDissolve) {
    Profile(2, 0, 0, 0, "Hero");
    PlayerPrefs::SetInt("C_DeathEffect", 1);
    StartMatch(49, true);
    Run(10.0);
    ASSERT_GE(gc->enemy.size(), 2u);
    AIController* byPlayer = gc->enemy[0].get();
    AIController* byBot = gc->enemy[1].get();
    KillBot(byPlayer, "Hero");
    KillBot(byBot, "ShadowFang");
    Run(2.5);
    // Takes the largest amount over all of a bot's renderers, since not every one need carry the
    // effect. The default here is 0, so an untouched bot gives exactly 0.
    auto amount = [](AIController* bot) {
        float most = 0.0f;
        for (auto* r : bot->GetComponentsInChildren<Renderer>())
            if (r->sharedMaterial) most = std::max(most, r->sharedMaterial->GetFloat("_DissolveAmount", 0.0f));
        return most;
    };
    EXPECT_GT(amount(byPlayer), 0.0f);
    EXPECT_EQ(amount(byBot), 0.0f);
}

}  // namespace

namespace {

TEST_F(MatchHudTest, TheMouseIsCapturedWhilePlayingAndLetGoInMenusAndOnTheFullMap) {
    Profile(2);
    Controls::Install();
    StartMatch(0, true);
    auto* menu = Object::FindObjectOfType<PauseMenu>();
    GameObject* controls = gc->EditableControl.get();
    Run(0.5);
    EXPECT_TRUE(Controls::mouseCaptured());
    GameObject* fire = controls->transform()->Find("Fire1")->gameObject();
    // The control is hidden by disabling its graphics; its object is still there to be found.
    EXPECT_FALSE(fire->GetComponent<Image>()->enabled());  // no touch controls for a mouse
    // Nothing drawn on a hidden control stays behind (the aura's count floated where its button was).
    if (Transform* aura = controls->transform()->Find("Aura")) {
        ASSERT_NE(aura->FindDeep("AuraCount"), nullptr);
        for (Graphic* g : aura->gameObject()->GetComponentsInChildren<Graphic>(true))
            EXPECT_FALSE(g->enabled()) << g->gameObject()->name();
    }
    EXPECT_TRUE(controls->transform()->FindDeep("HealthBar")->GetComponent<Image>()->enabled());

    // Opening the panel by hand replaces the key press, so capture has to follow the visible panel
    // and not the key.
    menu->thisObject->SetActive(true);  // the pause panel's buttons
    Time::SetTimeScale(0.0f);
    engine.RunFrames(6, kDt);
    EXPECT_FALSE(Controls::mouseCaptured());
    menu->OnResume();
    engine.RunFrames(6, kDt);
    EXPECT_TRUE(Controls::mouseCaptured());

    gc->map->FullSize();
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(Controls::mouseCaptured());
    gc->map->FullSize();
    engine.RunFrames(2, kDt);
    EXPECT_TRUE(Controls::mouseCaptured());

    gc->RMSG->gameObject()->SetActive(true);  // the reward panel with its lobby button
    engine.RunFrames(6, kDt);
    EXPECT_FALSE(Controls::mouseCaptured());
    gc->RMSG->gameObject()->SetActive(false);

    // The preference is picked up during the match: the mouse is released and the touch buttons
    // are drawn again without a restart.
    PlayerPrefs::SetInt("TouchControls", 1);
    engine.RunFrames(6, kDt);
    EXPECT_FALSE(Controls::mouseCaptured());
    EXPECT_TRUE(fire->GetComponent<Image>()->enabled());
}

}  // namespace

namespace {

// Rec. 709 weights, applied to the colour values as they are stored. They add up to 1, so white
// gives 1.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST_F(MatchHudTest, WeaponSlotDigitsStayBrighterThanTheirPlates) {
    // The slot pictures are white strokes on a dark, half-clear plate. If their tint makes the strokes
    // darker than the plate over a light ground, the light gaps read as the digits, back to front.
    Profile(0);
    Controls::Install();
    StartMatch(0, true);
    engine.RunFrames(3, kDt);
    Transform* controls = GameObject::Find("ScreenHUD")->transform()->FindDeep("EditableControl");
    ASSERT_NE(controls, nullptr);
    for (const char* slot : {"Weapon0", "Weapon1", "Weapon2"}) {
        Transform* plate = controls->Find(slot);
        Transform* icon = controls->Find(std::string(slot) + "/Icon");
        ASSERT_TRUE(plate && icon) << slot;
        const Color back = plate->gameObject()->GetComponent<Image>()->color;
        const Color tint = icon->gameObject()->GetComponent<Image>()->color;
        // Red with less than half as much green marks that panel: (1, 0.3, 0.3) is skipped, while
        // white goes on to the check.
        if (tint.g < 0.5f * tint.r) continue;  // the drawn weapon's red panel
        // Blends the plate over a white ground, the brightest and so the hardest case. A plate of
        // luminance 0.1 and alpha 0.5 gives 0.05 + 0.5 = 0.55, which the strokes must exceed.
        const float plateOverWhite = back.a * Luminance(back) + (1.0f - back.a);
        EXPECT_GT(Luminance(tint), plateOverWhite) << slot;
    }
}

}  // namespace
