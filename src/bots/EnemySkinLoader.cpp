/*
 * Swaps the bot's character model and ties everything that depended on the old one to the new:
 * animator avatar, gear holders, weapon, aiming bones and hit colliders. Start picks a model and
 * calls ChangeSkin, and setting Change repeats that on the next Update. HELMET and _Bag outlive
 * the model, so ChangeSkin ends by showing the same gear again. Helmet, mask and hair share
 * _helmet, C_MASK and DefaultHair, through which each setter hides whatever clashes with the piece
 * just put on.
 */
#include "bots/EnemySkinLoader.h"

#include <string>

#include "bots/AIController.h"
#include "combat/InteractiveWeapon.h"
#include "menu/SkinData.h"
#include "menu/SkinManager.h"
#include "menu/StoreItem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "movement/SlopeController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr int kSkinRank = 24;        // above this rank a bot may wear another look
constexpr int kSkinChance = 10;      // one in ten
constexpr int kSkinLucky = 5;
const char* const kNoMask = "NoSupportMask";
constexpr int kEnemyLayer = 10;
constexpr float kHitSphereRadius = 0.33f;
const char* const kHitSphereName = "HitSphere";
const char* const kModelName = "Character";

// Matches the marker anywhere in the object's name, so renaming a helmet model can change whether
// masks show with it. Null counts as no marker.
bool NoMaskUnder(const GameObject* helmet) {
    return helmet && helmet->name().find(kNoMask) != std::string::npos;
}
}  // namespace

void EnemySkinLoader::Start() {
    if (!playerAnim) playerAnim = GetComponent<Animator>();
    if (!aiController) aiController = GetComponent<AIController>();
    if (!_slopController) _slopController = GetComponent<SlopeController>();
    // Without a list of models the bot keeps the one it was built with.
    if (skins.empty()) return;
    skinId = 0;
    // Rank 25 is the first that qualifies. The second draw starts at 0, so a lucky bot can still
    // end up with the first model.
    if (PlayerPrefs::GetInt("Rank") > kSkinRank && Random::Range(0, kSkinChance) == kSkinLucky)
        skinId = Random::Range(0, static_cast<int>(skins.size()));
    ChangeSkin();
}

void EnemySkinLoader::Update() {
    if (!Change) return;
    Change = false;
    ChangeSkin();
}

void EnemySkinLoader::ComponentState(bool b) {
    if (_slopController) _slopController->SetEnabled(b);
    if (aiController) aiController->SetEnabled(b);
}

void EnemySkinLoader::ChangeSkin() {
    // Checked before anything is touched, so a bad index or an empty slot leaves the bot in its
    // present body with its components as they were.
    if (skinId < 0 || skinId >= static_cast<int>(skins.size()) || !skins[skinId]) {
        Debug::Log("Character ID is Incorrect");
        return;
    }
    // 2. The bot rests while its body changes.
    ComponentState(false);
    // 3. The gear holders stay with the bot; the old model goes at once (out of the hierarchy, so
    // the animator binds the new bones only).
    Transform* me = transform();
    AIController* ai = aiController.get();
    Transform* shotSource = ai && ai->ShotSource ? ai->ShotSource->transform() : nullptr;
    // An earlier change may have mounted these holders on the old model's bones, where they would
    // be destroyed along with it. Passing true keeps their world pose during the move.
    for (Transform* gear : {PerachuteObj.get(), BagObj.get(), HelmetObj.get(), shotSource})
        if (gear) gear->SetParent(me, true);
    if (C_SKIN) {
        C_SKIN->SetActive(false);
        C_SKIN->transform()->SetParent(nullptr, false);
        Object::Destroy(C_SKIN.get());
    }
    GameObject* model = Object::Instantiate(skins[skinId], me);
    C_SKIN = model;
    if (!model) {
        ComponentState(true);
        return;
    }
    model->SetName(kModelName);
    model->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    // The model's store items belong to the player's outfit screens, not to a bot.
    for (StoreItem* item : model->GetComponentsInChildren<StoreItem>(true)) {
        item->gameObject()->SetActive(false);
        Object::Destroy(item->gameObject());
    }
    Animator* a = playerAnim.get();
    if (Animator* own = model->GetComponent<Animator>()) {
        // The avatar has to be in place before Rebind, and Rebind has to run before the bone
        // lookups of step 5, or those would not be made against the new skeleton.
        if (a) a->avatar = own->avatar;
        own->SetEnabled(false);  // carries the avatar only
    }
    if (a) a->Rebind();

    // 4. Hand and gear points of the new model.
    SkinData* data = model->GetComponent<SkinData>();
    if (ai && data && data->GunHolder) ai->WeaponHold = data->GunHolder;
    if (shotSource && ai && ai->WeaponHold) {
        shotSource->SetParent(ai->WeaponHold.get(), false);
        shotSource->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    }
    ComponentState(true);
    if (data) {
        const std::pair<Transform*, Transform*> mounts[] = {{PerachuteObj.get(), data->Perachute.get()},
                                                             {BagObj.get(), data->BagPos.get()},
                                                             {HelmetObj.get(), data->HelmetPos.get()}};
        for (const auto& [gear, point] : mounts) {
            if (!gear || !point) continue;
            gear->SetParent(point, false);
            gear->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
        }
    }

    // 5. The solvers on the new bones.
    if (ai && a) {
        // Emptied first, or each change would add to a chain that still lists the old model's
        // bones. Bones the rig does not have, such as an upper chest, are left out.
        ai->AimIk.bones.clear();
        for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest,
                                 HumanBodyBones::RightHand})
            if (Transform* bone = a->GetBoneTransform(b)) ai->AimIk.AddBone(bone);
        ai->AimIk.aimTransform = ai->WeaponHold;
        ai->limbIK.upper = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
        ai->limbIK.lower = a->GetBoneTransform(HumanBodyBones::LeftLowerArm);
        ai->limbIK.end = a->GetBoneTransform(HumanBodyBones::LeftHand);
        ai->head = a->GetBoneTransform(HumanBodyBones::Head);
    }
    if (ai && ai->wepaon && ai->WeaponHold) {
        Transform* gun = ai->wepaon->transform();
        gun->SetParent(ai->WeaponHold.get(), false);
        gun->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    }

    // 6. Every body part is a bot's, with a small hit sphere of its own.
    for (Collider* part : model->GetComponentsInChildren<Collider>(true)) {
        GameObject* go = part->gameObject();
        go->SetTag("Enemy");
        go->SetLayer(kEnemyLayer);
        // The bounds centre is in world space but the sphere is a child of the part, hence the
        // conversion: for an unrotated, unscaled part at (0, 1, 0) with its centre at (0, 1.2, 0)
        // the sphere sits at (0, 0.2, 0).
        const Vector3 centre = go->transform()->InverseTransformPoint(part->bounds().center);
        GameObject* sphereGo = GameObject::Create(kHitSphereName, go->transform());
        sphereGo->SetTag("Enemy");
        sphereGo->SetLayer(kEnemyLayer);
        sphereGo->transform()->SetLocalPositionAndRotation(centre, Quaternion::identity());
        auto* sphere = sphereGo->AddComponent<SphereCollider>();
        sphere->SetIsTrigger(true);
        sphere->SetRadius(kHitSphereRadius);
    }
    // Also reaches objects without a collider, and gear already mounted under the model by step 4.
    for (Transform* t : model->GetComponentsInChildren<Transform>(true)) t->gameObject()->SetLayer(kEnemyLayer);

    // 7. A bot's outfit: a random piece of each group.
    if (SkinManager* outfit = model->GetComponent<SkinManager>()) {
        outfit->forEnemy = true;
        outfit->Start1();
        // The hair this look wears goes under a helmet.
        for (const auto& cap : outfit->Cap)
            if (cap && cap->activeSelf()) SetDefaultHair(cap.get());
    }
    // Comes after the outfit step, because SetHelmet hides the hair that SetDefaultHair has just
    // recorded.
    if (HELMET >= 0) SetHelmet(HELMET, false);
    if (_Bag >= 0) SetBag(_Bag);
}

void EnemySkinLoader::SetBag(int ID) {
    if (playerAnim) playerAnim->SetTrigger("Pickup");
    const bool valid = ID >= 0 && ID < static_cast<int>(Bag.size());
    // With three bags, ID 1 shows the second and hides the others, while ID 3 matches none and
    // hides all. _Bag then still names the last valid bag, which the next ChangeSkin shows again.
    for (int k = 0; k < static_cast<int>(Bag.size()); ++k)
        if (Bag[k]) Bag[k]->SetActive(k == ID);
    if (valid) _Bag = ID;
}

void EnemySkinLoader::SetHelmet(int ID, bool Pickup) {
    if (Pickup && playerAnim) playerAnim->SetTrigger("Pickup");
    GameObject* shown = nullptr;
    for (int k = 0; k < static_cast<int>(Helmet.size()); ++k) {
        GameObject* h = Helmet[k].get();
        if (!h) continue;
        h->SetActive(k == ID);
        if (k == ID) shown = h;
    }
    // An index out of range and an empty slot both leave shown null and take the bare-headed
    // branch, which brings the hair back and leaves HELMET alone.
    if (shown) {
        if (DefaultHair) DefaultHair->SetActive(false);
        _helmet = shown;
        // A mask is only hidden here, not destroyed, so a later helmet without the marker can show
        // it again.
        if (C_MASK) C_MASK->SetActive(!NoMaskUnder(shown));
        HELMET = ID;
    } else {
        if (DefaultHair) DefaultHair->SetActive(true);
        if (_helmet) _helmet->SetActive(false);
        _helmet = nullptr;
    }
}

void EnemySkinLoader::RemoveHelmet() {
    if (_helmet) _helmet->SetActive(false);
    _helmet = nullptr;
    if (C_MASK && !C_MASK->activeSelf()) C_MASK->SetActive(true);
}

// Works in either order: hair recorded while a helmet is on is hidden at once, and hair recorded
// earlier is hidden by SetHelmet.
void EnemySkinLoader::SetDefaultHair(GameObject* gm) {
    DefaultHair = gm;
    if (gm && _helmet) gm->SetActive(false);
}

void EnemySkinLoader::SetMask(int id) {
    if (C_MASK) Object::Destroy(C_MASK.get());
    C_MASK = nullptr;
    if (id >= 0 && id < static_cast<int>(Masks.size()) && Masks[id]) {
        C_MASK = Object::Instantiate(Masks[id], HelmetObj ? HelmetObj.get() : transform());
        if (C_MASK) {
            C_MASK->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
            C_MASK->transform()->SetLocalScale(Vector3::one());
        }
        // The piece put on last wins: here the mask hides a helmet that cannot go with it, whereas
        // SetHelmet hides the mask. _helmet stays set so that taking the mask off can show the
        // helmet again.
        if (_helmet && NoMaskUnder(_helmet.get())) _helmet->SetActive(false);
    } else if (_helmet) {
        _helmet->SetActive(true);
    }
}
