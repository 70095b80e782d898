#include "content/templates/PlayerOutfit.h"

#include "content/tables/StoreCatalogue.h"
#include "content/templates/SkinTemplates.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/StoreItem.h"
#include "platform/render/MeshRenderer.h"

namespace content {

void DressPlayer(GameObject& player) {
    // The plain body of the player template gives way to the character model.
    for (MeshRenderer* r : player.GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject()->name().rfind("Body", 0) == 0) r->SetEnabled(false);

    auto* selector = player.AddComponent<PlayerSkinSelector>();
    selector->followAnimatedRig = true;
    selector->Menu = true;  // the player's behaviours keep running while the model changes
    selector->skins = SkinTemplates(false);
    selector->ChangeSkin();

    // The character items pick the equipped character; outfit items come with each model.
    GameObject* items = GameObject::Create("StoreItems", player.transform());
    for (const StoreEntry& e : PlayerCatalogue()) {
        if (e.type != StoreItemType::Character) continue;
        auto* item = GameObject::Create(e.name, items->transform())->AddComponent<StoreItem>();
        item->type = e.type;
        item->SaveID = e.saveId;
        item->ID = e.id;
        item->Price = e.price;
        item->AD = e.ad;
        item->UnlockLevel = e.unlockLevel;
    }
}

}  // namespace content
