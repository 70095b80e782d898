/*
 * Builds the prefabs from which a character model can be put on a player or a bot, one for each
 * pair of character and use. SkinTemplate keeps them in a cache and hands Build to the prefab as
 * its recipe. Build makes the model, copies its attachment points into SkinData and its outfit
 * groups into SkinManager, and for menu use also adds store items linked to the matching outfit
 * pieces. Match copies stop before the store items.
 */
#include "content/templates/SkinTemplates.h"

#include <map>

#include "content/tables/StoreCatalogue.h"
#include "content/templates/CharacterRig.h"
#include "content/ui/StoreTile.h"
#include "menu/SkinData.h"
#include "menu/SkinManager.h"
#include "menu/StoreItem.h"
#include "platform/anim/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace content {

namespace {
// The same layer number as in the player template, defined separately there; keep the two equal.
constexpr int kPlayerLayer = 8;

// Types without a case of their own fall into the mask group, so a new outfit type needs its own
// line here.
OutfitGroup GroupOf(StoreItemType t) {
    switch (t) {
        case StoreItemType::Shirts: return OutfitGroup::Shirts;
        case StoreItemType::Pants: return OutfitGroup::Pants;
        case StoreItemType::Shoes: return OutfitGroup::Shoes;
        case StoreItemType::Head: return OutfitGroup::Head;
        case StoreItemType::Cap: return OutfitGroup::Cap;
        default: return OutfitGroup::Mask;
    }
}

/// The colour a piece shows most: the average of its meshes' vertex colours.
Color PieceColor(GameObject* piece) {
    // Each vertex counts once, so densely modelled areas weigh more than large plain ones. One
    // vertex with red 1 and three with red 0 give 0.25.
    float r = 0, g = 0, b = 0;
    size_t n = 0;
    for (SkinnedMeshRenderer* m : piece->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        if (!m->mesh) continue;
        for (const Color& c : m->mesh->colors()) {
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    }
    // A piece without meshes or vertex colours gets white, which also avoids dividing by zero.
    if (n == 0) return Color::white();
    return Color(r / n, g / n, b / n, 1.0f);
}

void Build(GameObject& root, int characterId, bool forMatch) {
    auto* animator = root.AddComponent<Animator>();
    CharacterBuildOptions options;
    options.colliders = forMatch;
    options.colliderTag = "Player";
    options.layer = kPlayerLayer;
    options.gear = false;  // the player's own holders carry the gear from model to model
    CharacterModel* model = BuildCharacterModel(root, characterId, options);
    animator->avatar = model->avatar;
    animator->SetEnabled(false);  // carries the avatar only; the player's animator drives the bones

    auto* data = root.AddComponent<SkinData>();
    data->Pistol_Holder = model->Pistol_Holder;
    data->Rfile_Holder = model->Rfile_Holder;
    data->RFile_Holder2 = model->RFile_Holder2;
    data->RightHand_Pos = model->RightHand_Pos;
    data->RightPol = model->RightPol;
    data->GunHolder = model->GunHolder;
    data->Perachute = model->Perachute;
    data->BagPos = model->BagPos;
    data->HelmetPos = model->HelmetPos;
    data->maskPos = model->maskPos;

    auto* skins = root.AddComponent<SkinManager>();
    skins->Shirts = model->Group(OutfitGroup::Shirts);
    skins->Pants = model->Group(OutfitGroup::Pants);
    skins->Shoes = model->Group(OutfitGroup::Shoes);
    skins->Head = model->Group(OutfitGroup::Head);
    skins->Cap = model->Group(OutfitGroup::Cap);
    skins->Mask = model->Group(OutfitGroup::Mask);
    skins->SetMask(1000);

    // A bot's copy never shows the outfit screens: only the menu's models carry the store items.
    if (forMatch) return;
    GameObject* items = GameObject::Create("StoreItems", root.transform());
    for (const StoreEntry& e : OutfitCatalogue(characterId)) {
        StoreItem* item = MakeStoreItem(items->transform(), e);
        const auto& group = model->Group(GroupOf(e.type));
        // A negative index, or one past the end of the group, leaves the item without a linked
        // piece and gives it an icon with no colour passed in.
        if (e.piece >= 0 && e.piece < static_cast<int>(group.size())) {
            item->LinkedItem = group[static_cast<size_t>(e.piece)];
            const Color c = PieceColor(item->LinkedItem.get());
            item->icon = StoreIcon(e, &c);
        } else {
            item->icon = StoreIcon(e);
        }
    }
}
}  // namespace

const PrefabRef& SkinTemplate(int characterId, bool forMatch) {
    static std::map<std::pair<int, bool>, PrefabRef> cache;
    // Done before the key is made, so an id such as -1 shares character 0's entry and does not
    // create a duplicate.
    if (characterId < 0 || characterId >= kCharacterCount) characterId = 0;
    auto key = std::make_pair(characterId, forMatch);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // The recipe captures both values by copy, so it does not depend on this call's locals.
    PrefabRef prefab = Prefab::Make("Skin" + std::to_string(characterId),
                                    [characterId, forMatch](GameObject& root) { Build(root, characterId, forMatch); });
    // Inserting into a std::map does not move its other elements, so references returned earlier
    // stay valid as the cache grows.
    return cache.emplace(key, std::move(prefab)).first->second;
}

// Position k in the result is character k, so callers can index it by character id.
std::vector<PrefabRef> SkinTemplates(bool forMatch) {
    std::vector<PrefabRef> out;
    for (int k = 0; k < kCharacterCount; ++k) out.push_back(SkinTemplate(k, forMatch));
    return out;
}

}  // namespace content
