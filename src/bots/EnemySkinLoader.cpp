#include "bots/EnemySkinLoader.h"

#include <string>

#include "bots/AIController.h"
#include "movement/SlopeController.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr int kSkinRank = 24;        // above this rank a bot may wear another look
constexpr int kSkinChance = 10;      // one in ten
constexpr int kSkinLucky = 5;
const char* const kNoMask = "NoSupportMask";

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
    if (skinId < 0 || skinId >= static_cast<int>(skins.size()) || !skins[skinId]) {
        Debug::Log("Character ID is Incorrect");
        return;
    }
    // The gear holders stay with the bot while the model changes.
    ComponentState(false);
    for (Transform* gear : {PerachuteObj.get(), BagObj.get(), HelmetObj.get()})
        if (gear) gear->SetParent(transform(), true);
    if (C_SKIN) {
        C_SKIN->SetActive(false);
        Object::Destroy(C_SKIN.get());
    }
    C_SKIN = Object::Instantiate(skins[skinId], transform());
    if (C_SKIN) C_SKIN->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    if (Animator* a = playerAnim.get()) a->Rebind();
    ComponentState(true);
}

void EnemySkinLoader::SetBag(int ID) {
    if (playerAnim) playerAnim->SetTrigger("Pickup");
    const bool valid = ID >= 0 && ID < static_cast<int>(Bag.size());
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
    if (shown) {
        if (DefaultHair) DefaultHair->SetActive(false);
        _helmet = shown;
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
        if (_helmet && NoMaskUnder(_helmet.get())) _helmet->SetActive(false);
    } else if (_helmet) {
        _helmet->SetActive(true);
    }
}
