// Loot in a real window: a yard with a helmet, a bag, a rifle, a 4X scope and 7.62 rounds around
// the player. The tour taps the pickup buttons one by one, opens the bag, finds the scope on the
// rifle, drags the rounds onto the throw-away area, and saves a screenshot at each stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "combat/InteractiveWeapon.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/scenes/MatchScaffold.h"
#include "content/templates/ItemTemplates.h"
#include "content/templates/WeaponTemplates.h"
#include "loot/DropItem.h"
#include "loot/Invectory.h"
#include "loot/PickableItem.h"
#include "match/GameController.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/TimedSteps.h"
#include "support/WindowGame.h"

namespace {

using windowgame::Picture;

/// What the tour saw, for the checks after the window closed.
struct TourLog {
    std::string folder;
    std::vector<std::string> shots;
    int buttonsAtStart = 0;
    bool helmetWorn = false, bagWorn = false;
    int rifleScope = -1;
    int itemsInBag = -1, roundsCarried = -1;
    int itemsAfterDrop = -1;
    int buttonsAfterDrop = -1;
    bool roundsLieInTheWorld = false;
    Vector2 remover, scopeSlot;
    bool finished = false;
};
TourLog gTour;

const char* const kLoot[] = {"Helmet2", "Bag2", "4X", "Ammo762"};

class Tour : public Behaviour {
public:
    void Start() override {
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        inv = gc->player->GetComponent<Invectory>();
        // The yard is laid out by hand: no starter kit.
        if (GameObject* kit = GameObject::Find("StarterWeapons")) Object::Destroy(kit);
        Build();
    }
    void Update() override {
        steps.Tick(Time::time());
    }

private:
    static Vector2 Centre(const GameObject* go) {
        return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2();
    }
    void Shot(const std::string& name) {
        const std::string path = gTour.folder + "/" + name + ".png";
        Screenshot::Capture(path);
        gTour.shots.push_back(path);
    }
    /// The first button of the pickup list.
    GameObject* FirstButton() const {
        Transform* list = gc->PickViewRoot->transform();
        for (Transform* row : list->children())
            if (row->gameObject()->activeSelf()) return row->gameObject();
        return nullptr;
    }

    void Build() {
        steps.StartAt(1.0f);
        auto at = [&](float dt, std::function<void()> fn) { steps.Add(dt, std::move(fn)); };
        at(0.0f, [this] {
            gTour.buttonsAtStart = gc->PickViewRoot->transform()->childCount();
            Shot("1_loot_around");
        });
        // Tap the top button until everything is taken (the rifle first: it lies closest).
        for (int k = 0; k < 5; ++k)
            at(0.4f, [this] {
                if (GameObject* b = FirstButton()) EventSystem::Tap(Centre(b->transform()->Find("Take") ? b->transform()->Find("Take")->gameObject() : b));
            });
        at(1.0f, [this] {
            gTour.helmetWorn = inv->_helmet && inv->_helmet->activeInHierarchy();
            gTour.bagWorn = inv->_Bag == 1 && inv->Bag[1]->activeInHierarchy();
            Shot("2_geared_up");
            EventSystem::Tap(Centre(GameObject::Find("BagButton")));
        });
        at(0.5f, [this] {
            ShootBehaviour* shoot = gc->player->GetComponent<ShootBehaviour>();
            InteractiveWeapon* rifle = shoot ? shoot->getWeaponByID(2) : nullptr;
            gTour.rifleScope = rifle ? rifle->CurrentScope : -1;
            gTour.itemsInBag = inv->ItemCount;
            gTour.roundsCarried = inv->Ammo7;
            gTour.remover = Centre(GameObject::Find("ItemRemover"));
            gTour.scopeSlot = Centre(GameObject::Find("Slote1"));
            Shot("3_inventory");
        });
        // Drag the rounds out of the list onto the throw-away area, with the mouse.
        at(0.3f, [this] {
            for (const Ref<PickableItem>& pack : inv->ammos)
                if (pack && pack->LinkedObject) EventSystem::Drag(Centre(pack->LinkedObject.get()), gTour.remover, 12, -1);
        });
        at(0.8f, [this] {
            gTour.itemsAfterDrop = inv->ItemCount;
            for (PickableItem* item : Object::FindObjectsOfType<PickableItem>())
                if (item->itemT == PickableItem::ItemType::Ammo && !item->transform()->parent()) gTour.roundsLieInTheWorld = true;
            EventSystem::Tap(Centre(GameObject::Find("InventoryClose")));
        });
        at(0.8f, [this] {
            gTour.buttonsAfterDrop = gc->PickViewRoot->transform()->childCount();
            Shot("4_dropped");
        });
        at(0.2f, [] {
            gTour.finished = true;
            Engine::Current().Quit();
        });
    }

    GameController* gc = nullptr;
    Invectory* inv = nullptr;
    TimedSteps steps;
};

void BuildLootYard(Scene& scene) {
    content::MatchSettings m;
    m.totalEnemyCount = 0;
    m.startOnGround = true;
    m.playerPosition = {0.0f, 0.05f, 0.0f};
    m.waterLevel = -50.0f;
    m.zones = {{Vector2(0, 0), 300.0f}};
    content::MatchObjects objects = content::BuildMatchScaffold(scene, m);
    objects.controller->SpawnEnemy = false;
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->SetTag("Ground");
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    floor->AddComponent<MeshRenderer>(MeshBuilder::Cube({400.0f, 1.0f, 400.0f}),
                                       std::make_shared<Material>(Color(0.45f, 0.5f, 0.35f)));
    // A rifle at the feet and the rest in a half ring in front, all within reach.
    Object::Instantiate(content::WeaponTemplate(4), Vector3(0.3f, 0.5f, 0.6f), Quaternion::Euler(0, 90, 0));
    for (size_t k = 0; k < std::size(kLoot); ++k) {
        const float a = -50.0f + 33.0f * static_cast<float>(k);
        const Vector3 at = Quaternion::Euler(0, a, 0) * Vector3(0, 0, 1.5f) + Vector3(0, 0.5f, 0);
        Object::Instantiate(content::ItemTemplate(kLoot[k]), at, Quaternion::identity());
    }
    scene.CreateGameObject("Tour")->AddComponent<Tour>();
}

float Brightness(const Color& c) { return c.r + c.g + c.b; }

}  // namespace

TEST(LootWindowTest, TakeGearFitAScopeAndDropRounds) {
    TempDir dir;
    gTour = TourLog{};
    gTour.folder = windowgame::ShotsFolder("LOOT_SHOTS", dir.path());  // set it to keep the pictures
    const int code = windowgame::Play(dir.path(), 5, "LootYard", BuildLootYard);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(gTour.finished) << "the tour did not run to its end";

    EXPECT_EQ(gTour.buttonsAtStart, 5);  // one pickup button per thing within 2 m
    EXPECT_TRUE(gTour.helmetWorn);
    EXPECT_TRUE(gTour.bagWorn);
    EXPECT_EQ(gTour.rifleScope, 3);
    EXPECT_EQ(gTour.itemsInBag, 2);  // the scope and the rounds
    EXPECT_EQ(gTour.roundsCarried, 30);
    EXPECT_EQ(gTour.itemsAfterDrop, 1);
    EXPECT_TRUE(gTour.roundsLieInTheWorld);
    EXPECT_EQ(gTour.buttonsAfterDrop, 1);  // only the dropped rounds: taken things leave no button

    std::vector<Picture> pictures(gTour.shots.size());
    for (size_t i = 0; i < gTour.shots.size(); ++i) ASSERT_TRUE(pictures[i].Read(gTour.shots[i])) << gTour.shots[i];
    ASSERT_EQ(pictures.size(), 4u);
    // The inventory screen: the throw-away area is red, the rifle's scope slot holds the scope's
    // picture (a light ring on a dark tile), and the screen darkens the world behind it.
    const Color remover = pictures[2].At(gTour.remover + Vector2(0, -150));
    EXPECT_GT(remover.r, remover.g * 1.8f) << remover.r << " " << remover.g;
    float ring = 0.0f;  // the 4X picture's ring, 26 to 31 pixels from its centre
    for (Vector2 d : {Vector2(-28.5f, 0), Vector2(28.5f, 0), Vector2(0, 28.5f), Vector2(0, -28.5f)})
        ring = std::max(ring, Brightness(pictures[2].At(gTour.scopeSlot + d)));
    EXPECT_GT(ring, 1.5f);
    EXPECT_LT(Brightness(pictures[2].At({640, 620})), 0.9f);
}
