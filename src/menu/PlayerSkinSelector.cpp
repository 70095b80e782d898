/*
 * Swaps the character model under a player and reconnects what depends on it. ChangeSkin runs from
 * Awake, or from Update once Change is set, and its order matters: holders leave the old model
 * before it is destroyed, and weapons are relinked only after the new model's holders are known. A
 * delayed pass then has the store items reload. With followAnimatedRig the animator keeps its own
 * rig, and LateUpdate copies that pose to the model.
 */
#include "menu/PlayerSkinSelector.h"

#include "combat/AimBehaviour.h"
#include "combat/PlayerHealthManager.h"
#include "loot/Invectory.h"
#include "match/PerachuteControl.h"
#include "combat/ShootBehaviour.h"
#include "menu/SkinData.h"
#include "menu/SkinManager.h"
#include "menu/StoreItem.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/PlayerSwiming.h"
#include "movement/SlopeController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanBodyBones.h"
#include "platform/physics/Collider.h"

namespace {
constexpr float kReloadDelay = 0.5f;
constexpr int kPlayerLayer = 8;
// Used as a mask index that matches no entry, so passing it hides every mask in a list of up to
// 1000.
constexpr int kNoMask = 1000;

void PutOn(const Ref<Transform>& holder, const Ref<Transform>& point) {
    // With no attachment point, the holder stays under its present parent.
    if (!holder || !point) return;
    holder->SetParent(point.get(), false);
    holder->SetLocalPosition(Vector3::zero());
    holder->SetLocalRotation(Quaternion::identity());
}
}  // namespace

void PlayerSkinSelector::Awake() {
    animator_ = GetComponent<Animator>();
    if (!skins.empty()) ChangeSkin();
}

void PlayerSkinSelector::BindFollowers() {
    // Cleared before the checks, so pairs pointing into a previous model are dropped even when no
    // new ones can be made.
    followers_.clear();
    if (!animator_ || !C_SKIN) return;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBodyBones>(i);
        Transform* animated = animator_->GetBoneTransform(bone);
        Transform* model = C_SKIN->transform()->FindDeep(HumanBodyBoneName(bone));
        if (animated && model && animated != model) followers_.emplace_back(animated, model);
    }
}

// Runs after the animator has posed the rig for the frame. Only rotations are copied, so the model
// keeps its own bone lengths.
void PlayerSkinSelector::LateUpdate() {
    for (auto& [animated, model] : followers_)
        if (animated && model) model->SetLocalRotation(animated->localRotation());
}

void PlayerSkinSelector::Update() {
    if (!Change) return;
    Change = false;
    ChangeSkin();
}

void PlayerSkinSelector::ChangeSkin() {
    // Rejected before anything is touched, so the current model stays; with 3 skins, ids 0..2
    // pass.
    if (skinId < 0 || skinId >= static_cast<int>(skins.size())) {
        Debug::LogWarning("Character ID is Incorrect");
        return;
    }
    ComponentState(false);
    // The holders survive the old model.
    for (const Ref<Transform>* h : {&PerachuteObj, &BagObj, &HelmetObj, &MaskOBJ})
        if (*h) (*h)->SetParent(transform(), false);
    // A model over the animated rig leaves the weapons on the rig's own holders.
    ShootBehaviour* shoot = followAnimatedRig ? nullptr : GetComponent<ShootBehaviour>();
    if (shoot) shoot->UnlickWeapon();

    // dontLoad keeps a model that is already present, but one is still created when there is none.
    if (!dontLoad || !C_SKIN) {
        if (C_SKIN) {
            GameObject* old = C_SKIN.get();
            // Destroy takes effect later, so the old model is hidden and detached now; otherwise
            // the searches through children below would still find it.
            old->SetActive(false);
            old->transform()->SetParent(nullptr, false);
            Object::Destroy(old);
        }
        GameObject* model = Object::Instantiate(skins[static_cast<size_t>(skinId)], transform());
        model->transform()->SetLocalPosition(Vector3::zero());
        model->transform()->SetLocalRotation(Quaternion::identity());
        C_SKIN = model;
    }
    skinData = C_SKIN->GetComponent<SkinData>();
    skinM = C_SKIN->GetComponent<SkinManager>();
    if (followAnimatedRig) {
        BindFollowers();
    } else if (animator_) {
        // The avatar has to be in place before Rebind, which maps the animator to the bones
        // afresh.
        if (Animator* templateAnim = C_SKIN->GetComponent<Animator>()) animator_->avatar = templateAnim->avatar;
        animator_->Rebind();
    }
    if (shoot && skinData) {
        shoot->GunHolder = skinData->GunHolder;
        shoot->PistolHolder = skinData->Pistol_Holder;
        shoot->RfileHolder = skinData->Rfile_Holder;
        shoot->RfileHolder2 = skinData->RFile_Holder2;
        shoot->ReLinkWeapon();
    }
    if (!Menu) ComponentState(true);
    if (skinData) {
        PutOn(PerachuteObj, skinData->Perachute);
        PutOn(BagObj, skinData->BagPos);
        PutOn(HelmetObj, skinData->HelmetPos);
        PutOn(MaskOBJ, skinData->maskPos);
    }
    // The new model arrives with its own tags and layers, so its colliders are marked as the
    // player's after each change.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) {
        c->gameObject()->SetTag("Player");
        c->gameObject()->SetLayer(kPlayerLayer);
    }
    // Dropping the pending call means several quick changes lead to one reload, half a second
    // after the last.
    CancelInvoke("reload");
    Invoke("reload", [this] { ReloadItems(); }, kReloadDelay);
}

void PlayerSkinSelector::ReloadItems() {
    gameObject()->Broadcast<StoreItem>([](StoreItem& item) { item.reload(false); }, true);
}

void PlayerSkinSelector::ComponentState(bool b) {
    if (Menu) return;
    auto set = [b](Behaviour* c) {
        if (c) c->SetEnabled(b);
    };
    set(GetComponent<ShootBehaviour>());
    set(GetComponent<BasicBehaviour>());
    set(GetComponent<MoveBehaviour>());
    set(GetComponent<SlopeController>());
    set(GetComponent<PlayerHealthManager>());
    set(GetComponent<PlayerSwiming>());
    set(GetComponent<AimBehaviour>());
    set(GetComponent<Invectory>());
    // Left untouched when the player does not start from the plane.
    if (StartFromPlane) set(GetComponent<PerachuteControl>());
}

void PlayerSkinSelector::SetMask(int id) {
    if (Invectory* inventory = GetComponent<Invectory>()) inventory->SetMask(id);
    for (size_t k = 0; k < Masks.size(); ++k)
        if (Masks[k]) Masks[k]->SetActive(static_cast<int>(k) == id);
    // Hides the model's own mask, so it does not show together with one from Masks.
    if (skinM) skinM->SetMask(kNoMask);
}

void PlayerSkinSelector::SetLocalMask(int id) {
    // Must come first: SetMask ends by clearing the model's own mask and would undo the next line.
    SetMask(kNoMask);
    if (skinM) skinM->SetMask(id);
}

void PlayerSkinSelector::SetHelmet(int id) {
    if (Invectory* inventory = GetComponent<Invectory>()) {
        // The inventory takes over helmets where there is one; the loop below serves players
        // without it.
        inventory->SetHelmet(id, false);
        return;
    }
    bool worn = false;
    for (size_t k = 0; k < Helmets.size(); ++k) {
        const bool on = static_cast<int>(k) == id;
        // Any id inside the list counts as worn. With 4 helmets, id 2 hides the hair, while -1 or
        // 4 removes all helmets and shows it.
        worn = worn || on;
        if (Helmets[k]) Helmets[k]->SetActive(on);
    }
    if (defaultHair) defaultHair->SetActive(!worn);
}

void PlayerSkinSelector::SetDefaultHair(GameObject* gg) {
    defaultHair = gg;
    // Passed on because SetHelmet leaves helmets to the inventory when present.
    if (Invectory* inventory = GetComponent<Invectory>()) inventory->SetDefaultHair(gg);
}
