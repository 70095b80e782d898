/*
 * Puts a character model, aura effects and character store items on a player that is already
 * built. DressPlayer first switches off the plain body, then has the skin selector bring in a
 * model from the skin templates, and finally hangs the aura, the emotes and the store entries on
 * the player. BuildAuraVariants can also be called on its own for a character transform, with a
 * flag that tells its controller whether it runs in the menu.
 */
#include "content/templates/PlayerOutfit.h"

#include "content/tables/StoreCatalogue.h"
#include "content/templates/SkinTemplates.h"
#include "menu/AuraController.h"
#include "menu/EmotesController.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/SkinLoader.h"
#include "menu/StoreItem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace content {

AuraController* BuildAuraVariants(Transform* character, bool inMenu) {
    GameObject* go = GameObject::Create("Aura", character);
    auto* loader = go->AddComponent<SkinLoader>();
    loader->itemType = StoreItemType::Aura;
    // An empty object fills slot 0, so slot v holds the object named Aura v and choosing 0 shows
    // no particles.
    loader->Skins.emplace_back(GameObject::Create("None", go->transform()));
    for (int v = 1; v <= kAuraVariants; ++v) {
        GameObject* fx = GameObject::Create("Aura" + std::to_string(v), go->transform());
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = true;
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 0.6f;
        ps->startLifetime = {0.8f, 1.4f};
        ps->startSpeed = {0.3f, 0.8f};
        ps->startSize = {0.06f, 0.14f};
        ps->rateOverTime = 60.0f;
        ps->startColor = VariantColor(v + 1);
        ps->colorAtBirth = VariantColor(v + 1);
        ps->colorAtDeath = Color(1, 1, 1, 0);
        fx->transform()->SetLocalPosition(Vector3(0, 0.9f, 0));
        loader->Skins.emplace_back(fx);
    }
    auto* aura = go->AddComponent<AuraController>();
    aura->auraSkins = loader;
    aura->inMenu = inMenu;
    return aura;
}

// Hiding goes by the name prefix "Body", which the player template gives its pieces. It has to run
// before the new model is added, or a model object with such a name would be switched off too.
void DressPlayer(GameObject& player) {
    // The plain body of the player template gives way to the character model.
    for (MeshRenderer* r : player.GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject()->name().rfind("Body", 0) == 0) r->SetEnabled(false);

    auto* selector = player.AddComponent<PlayerSkinSelector>();
    selector->followAnimatedRig = true;
    selector->Menu = true;  // the player's behaviours keep running while the model changes
    selector->skins = SkinTemplates(false);
    // Called last because the flags and the template list above must be in place when the model
    // changes.
    selector->ChangeSkin();

    BuildAuraVariants(player.transform(), false);
    player.AddComponent<EmotesController>();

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
