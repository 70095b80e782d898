#include "content/Templates.h"

#include "bots/AIController.h"
#include "content/UiBuild.h"
#include "match/KillFEED.h"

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
        auto* row = root.AddComponent<KillFEED>();
        row->name1 = MakeText(root.transform(), "Name1", "");
        GameObject* gun = GameObject::Create("Gun", root.transform());
        row->Gun = gun->AddComponent<Image>();
        row->name2 = MakeText(root.transform(), "Name2", "");
        row->ZoneICON = Sprite::Named("zone");
        root.SetActive(false);
    });
    return prefab;
}

}  // namespace content
