// Outfit pieces, variants, the character swap, auras and dances.
#include <gtest/gtest.h>

#include "content/tables/CharacterAnimations.h"
#include "content/ui/MatchStoreHud.h"
#include "menu/EmoteButton.h"
#include "platform/ui/Button.h"
#include "menu/AuraController.h"
#include "menu/EmotesController.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/SkinData.h"
#include "menu/SkinLoader.h"
#include "menu/SkinManager.h"
#include "menu/StoreItem.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/ParticleSystem.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

namespace {

// Checks outfits, auras and dances on small hand-made object trees in place of real characters.
// The fixture opens a preferences store in a temporary folder and loads a scene that holds only
// the player data and an empty root. Tests store their choices first, then add the components, run
// a few frames so that these start, and look at which objects are active. AuraTest builds on the
// same fixture and adds a loader and an aura controller that work as a pair.
constexpr double kFrame = 1.0 / 60.0;

class SkinTest : public ::testing::Test {
protected:
    // The store is opened before the scene is loaded, so whatever the scene creates already finds
    // it open.
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // The builder runs during the load and fills in root, which is null until then.
        SceneManager::RegisterScene(0, "Skins", [this](Scene& s) {
            s.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>();
            root = s.CreateGameObject("Root");
        });
        engine.LoadSceneNow(0);
    }
    void TearDown() override { PlayerPrefs::Close(); }
    void Run(double seconds) { engine.RunFor(seconds, kFrame); }
    // Makes n objects named with their index, such as Shirt0 to Shirt2, under the root unless
    // another parent is given.
    std::vector<Ref<GameObject>> Pieces(const std::string& name, int n, Transform* parent = nullptr) {
        std::vector<Ref<GameObject>> out;
        for (int k = 0; k < n; ++k)
            out.emplace_back(GameObject::Create(name + std::to_string(k), parent ? parent : root->transform()));
        return out;
    }
    // Looks at each piece's own switch and not at its parents, so a hidden holder does not change
    // the result.
    static std::vector<bool> Shown(const std::vector<Ref<GameObject>>& v) {
        std::vector<bool> out;
        for (const auto& g : v) out.push_back(g->activeSelf());
        return out;
    }

    TempDir dir;
    Engine engine;
    GameObject* root = nullptr;
};

TEST_F(SkinTest, PieceGroupsShowOnePieceAndFallBackToTheFirst) {
    auto* m = root->AddComponent<SkinManager>();
    m->Shirts = Pieces("Shirt", 3);
    m->Mask = Pieces("Mask", 3);
    m->SetShirt(m->Shirts[2].get());
    EXPECT_EQ(Shown(m->Shirts), (std::vector<bool>{false, false, true}));
    // A piece that is not in the group cannot be shown by it, so the group goes back to its first
    // piece.
    GameObject* stranger = GameObject::Create("NotAShirt", root->transform());
    m->SetShirt(stranger);
    EXPECT_EQ(Shown(m->Shirts), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(stranger->activeSelf()) << "a piece outside the group is left alone";
    m->SetPant(nullptr);  // an empty group does nothing
    m->SetMask(1);
    EXPECT_EQ(Shown(m->Mask), (std::vector<bool>{false, true, false}));
    // Choosing by number has no such fallback: an index past the end hides the whole group, which
    // is how a mask is taken off.
    m->SetMask(1000);
    EXPECT_EQ(Shown(m->Mask), (std::vector<bool>{false, false, false}));
}

TEST_F(SkinTest, VariantsFollowTheEquippedKey) {
    // The stored choice, the pieces that should then be active, and the value the loader should
    // report.
    struct Case { int stored; std::vector<bool> shown; int value; };
    const Case cases[] = {
        {0, {true, false, false}, -1},  // nothing chosen: the default bag stays
        {2, {false, false, true}, 2},
        {7, {false, false, false}, 7},  // a variant beyond the list shows none
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("C_BagLevel2", c.stored);
        // Each case gets its own holder with its own pieces, so the loaders of earlier cases,
        // which stay in the scene, cannot touch them.
        GameObject* holder = GameObject::Create("Bag", root->transform());
        auto* loader = holder->AddComponent<SkinLoader>();
        loader->itemType = StoreItemType::BagLevel2;
        loader->Skins = Pieces("Variant", 3, holder->transform());
        // Starts with only piece 0 visible. With nothing chosen the loader has to leave exactly
        // this state.
        for (size_t k = 1; k < 3; ++k) loader->Skins[k]->SetActive(false);
        Run(kFrame * 2);
        EXPECT_EQ(Shown(loader->Skins), c.shown) << c.stored;
        EXPECT_EQ(loader->GetV(), c.value);
    }
}

TEST_F(SkinTest, CharacterSwapKeepsTheHoldersAndReappliesTheOutfit) {
    // Two small character templates with their attach points and one shirt group each.
    auto makeTemplate = [](const std::string& name) {
        return Prefab::Make(name, [](GameObject& model) {
            auto* data = model.AddComponent<SkinData>();
            data->BagPos = GameObject::Create("BagPos", model.transform())->transform();
            data->HelmetPos = GameObject::Create("HelmetPos", model.transform())->transform();
            auto* skins = model.AddComponent<SkinManager>();
            // Item k points at piece k and carries k as its SaveID, so the stored choice of 1
            // should bring out Shirt1 on either model.
            for (int k = 0; k < 2; ++k) {
                GameObject* piece = GameObject::Create("Shirt" + std::to_string(k), model.transform());
                skins->Shirts.emplace_back(piece);
                auto* item = GameObject::Create("ShirtItem" + std::to_string(k), model.transform())->AddComponent<StoreItem>();
                item->SaveID = k;
                item->LinkedItem = piece;
                item->GName = "0";
            }
        });
    };
    PlayerPrefs::SetInt("C_Shirts0", 1);
    GameObject* player = GameObject::Create("Player");
    // Kept inactive while its fields are filled, so the selector does not start with an empty list
    // of skins or without its bag holder.
    player->SetActive(false);
    auto* selector = player->AddComponent<PlayerSkinSelector>();
    selector->Menu = true;
    selector->skins = {makeTemplate("A"), makeTemplate("B")};
    selector->BagObj = GameObject::Create("BagObj", player->transform())->transform();
    player->SetActive(true);
    Run(1.0);
    // Kept for comparison only: after the swap the old model is not used through this pointer
    // again.
    GameObject* first = selector->C_SKIN.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(selector->BagObj->parent(), selector->skinData->BagPos.get());
    EXPECT_TRUE(first->transform()->Find("Shirt1")->gameObject()->activeSelf()) << "the equipped shirt is worn";

    selector->skinId = 1;
    selector->ChangeSkin();
    Run(1.0);
    GameObject* second = selector->C_SKIN.get();
    EXPECT_NE(second, first);
    // The same expression as before the swap, but skinData now belongs to the new model, so the
    // holder must have changed its parent.
    EXPECT_EQ(selector->BagObj->parent(), selector->skinData->BagPos.get()) << "the bag holder moved to the new model";
    EXPECT_TRUE(second->transform()->Find("Shirt1")->gameObject()->activeSelf());
    EXPECT_FALSE(second->transform()->Find("Shirt0")->gameObject()->activeSelf());

    LogCapture log;
    // Two templates allow 0 and 1, so 2 is the first wrong id. It must be logged and leave the
    // current model in place.
    selector->skinId = 2;
    selector->ChangeSkin();
    EXPECT_TRUE(log.Contains("Character ID is Incorrect"));
    EXPECT_EQ(selector->C_SKIN.get(), second);
}

class AuraTest : public SkinTest {
protected:
    // Can be called more than once in a test. Each call makes a new loader and controller and
    // points the members at them, while the earlier ones stay in the scene.
    void Build(int value) {
        GameObject* holder = GameObject::Create("Auras", root->transform());
        loader = holder->AddComponent<SkinLoader>();
        loader->itemType = StoreItemType::Aura;
        loader->Skins = Pieces("Aura", 3, holder->transform());
        loader->Skins[0]->AddComponent<ParticleSystem>();
        loader->Skins[1]->AddComponent<ParticleSystem>();  // variant 2 has no effect
        loader->Value = value;
        aura = holder->AddComponent<AuraController>();
        aura->auraSkins = loader;
        aura->countText = GameObject::Create("Count", root->transform())->AddComponent<Text>();
        Run(kFrame * 2);
    }
    // Holds the button for one frame and releases it for another, so that a second call counts as
    // a new press.
    void PressAura() {
        Controls::SetVirtualButton("Aura", true);
        Run(kFrame);
        Controls::SetVirtualButton("Aura", false);
        Run(kFrame);
    }
    SkinLoader* loader = nullptr;
    AuraController* aura = nullptr;
};

TEST_F(AuraTest, UnchosenVariantPlaysTheFirstAura) {
    // Both values must lead to piece 1 and not piece 0: 0 stands for no choice here, just as -1
    // does.
    for (int value : {-1, 0}) {
        Build(value);
        aura->Play();
        EXPECT_TRUE(aura->isPlaying) << value;
        EXPECT_TRUE(loader->Skins[1]->GetComponent<ParticleSystem>()->isPlaying()) << value;
        aura->Stop();
    }
    LogCapture log;
    loader->Value = 2;
    aura->Play();
    EXPECT_TRUE(log.Contains("Aura 2"));
    EXPECT_FALSE(aura->isPlaying);
}

TEST_F(AuraTest, OneChargePlaysOnceThenTheButtonDoesNothing) {
    // The charge is stored before Build, because the controller takes over its count while the
    // frames there run.
    PlayerPrefs::SetInt("Aura1", 1);
    Build(1);
    EXPECT_EQ(aura->Count, 1);
    PressAura();
    EXPECT_TRUE(aura->isPlaying);
    EXPECT_EQ(aura->Count, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Aura1"), 0);
    // The extra 0.1 s carries the run safely past the end of the aura, whatever the rounding of
    // the frames.
    Run(aura->AuraTime + 0.1);
    EXPECT_FALSE(aura->isPlaying);
    // With no charge left, a press must neither start the aura nor take the stored count below 0.
    PressAura();
    EXPECT_FALSE(aura->isPlaying);
    EXPECT_EQ(PlayerPrefs::GetInt("Aura1"), 0);
}

TEST_F(SkinTest, EmoteRestartRules) {
    auto* anim = root->AddComponent<Animator>();
    anim->runtimeAnimatorController = content::PlayerAnimatorController();
    auto* emotes = root->AddComponent<EmotesController>();
    emotes->isMenu = true;
    Run(kFrame * 2);

    emotes->StartEmote(3);
    Run(3.0);
    emotes->StartEmote(3);  // the same dance: no new 5 s period
    // 3.0 + 2.1 = 5.1 s since the first call, just over one period. Had the second call started it
    // again, 2.9 s would still be left.
    Run(2.1);
    EXPECT_EQ(emotes->CDance, 0);
    EXPECT_EQ(anim->GetInteger("Dance"), 0);

    emotes->StartEmote(3);
    Run(3.0);
    emotes->StartEmote(4);  // another dance restarts the period
    EXPECT_EQ(anim->GetInteger("Dance"), 4);
    // Again 5.1 s after the first dance began, but only 2.1 s into the new one, so dance 4 must
    // still be on. The 3.0 s that follow bring it to 5.1 s and end it.
    Run(2.1);
    EXPECT_EQ(emotes->CDance, 4);
    Run(3.0);
    EXPECT_EQ(emotes->CDance, 0);
}

TEST_F(SkinTest, EmotePanelOffersOnlyOwnedDances) {
    PlayerPrefs::SetInt("Emote2", 1);
    PlayerPrefs::SetInt("Emote5", 1);
    // A stored 0 must count as not owned, the same as dances 1, 3 and 4, which have no entry at
    // all.
    PlayerPrefs::SetInt("Emote6", 0);
    auto* emotes = root->AddComponent<EmotesController>();
    emotes->isMenu = true;
    GameObject* panel = GameObject::Create("EmotePanel");
    auto* buttons = panel->AddComponent<EmoteButton>();
    buttons->btSample = content::EmoteButtonTemplate();
    buttons->EmotePanel = panel->transform();
    buttons->TotalDance = 6;
    Run(kFrame * 2);
    // A button is made for every dance and the ones not owned are only switched off, so all six
    // are children. The loop below relies on this count.
    ASSERT_EQ(panel->transform()->childCount(), 6);
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        GameObject* b = panel->transform()->GetChild(i)->gameObject();
        if (b->activeSelf()) shown.push_back(b->name());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Emote 2", "Emote 5"}));
    // Dance 5 is the second visible button, so this also shows that a button starts the dance of
    // its own number and not of its place on screen.
    panel->transform()->Find("Emote 5")->gameObject()->GetComponent<Button>()->Click();
    EXPECT_EQ(emotes->CDance, 5);
}

}  // namespace
