/*
 * Supplies the prefabs that the match scene copies, one for the enemy and one for a kill-feed row.
 * Each is made on the first call and held in a function-local static, so later calls return the
 * same prefab.
 */
#include "content/Templates.h"

#include "bots/AIController.h"
#include "content/UiBuild.h"
#include "match/KillFEED.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kEnemyLayer = 10;
}

const PrefabRef& BotTemplate() {
    static const PrefabRef prefab = Prefab::Make("Enemy", [](GameObject& root) {
        root.SetTag("Enemy");
        root.SetLayer(kEnemyLayer);
        root.AddComponent<AIController>();
        root.SetActive(false);
    });
    return prefab;
}

const PrefabRef& KillFeedRowTemplate() {
    static const PrefabRef prefab = Prefab::Make("KillRow", [](GameObject& root) {
        root.SetLayer(5);
        RectTransform::Ensure(&root)->sizeDelta = {420.0f, 34.0f};
        auto* row = root.AddComponent<KillFEED>();
        row->name1 = MakeText(root.transform(), "Name1", "", {0.0f, 0.5f}, {170, 34}, {0, 0}, 22);
        GameObject* gun = GameObject::Create("Gun", root.transform());
        // Pivoted on its left edge, the 60-wide picture spans 180 to 240, between the first name
        // (170 wide) and the second name's offset of 250. That name's 170 then ends at the row
        // width: 250 + 170 = 420.
        RectTransform::Ensure(gun)->Place({0.0f, 0.5f}, {60, 30}, {180, 0}, {0.0f, 0.5f});
        row->Gun = gun->AddComponent<Image>();
        row->name2 = MakeText(root.transform(), "Name2", "", {0.0f, 0.5f}, {170, 34}, {250, 0}, 22);
        row->ZoneICON = Sprite::Named("zone");
        root.SetActive(false);
    });
    return prefab;
}

}  // namespace content
