#pragma once
// PlayerSkinSelector: swaps the whole character model of the player (menu character or match player),
// moving the equipment holders onto the new model and handing its weapon holders to the weapon code.
#include <vector>

#include "platform/core/Core.h"

class SkinManager;
class SkinData;
class Animator;

class PlayerSkinSelector : public Behaviour {
public:
    /// Character templates, each with an animator (avatar), SkinData and SkinManager.
    std::vector<PrefabRef> skins;
    int skinId = 0;
    /// The character model currently built.
    Ref<GameObject> C_SKIN;
    bool dontLoad = false;
    Ref<SkinManager> skinM;
    Ref<SkinData> skinData;
    Ref<Transform> PerachuteObj, BagObj, HelmetObj, MaskOBJ;
    /// Rebuild on the next frame.
    bool Change = false;
    /// Menu character: gameplay components are never switched.
    bool Menu = false;
    /// The match starts in the aircraft: the parachute control is switched too.
    bool StartFromPlane = false;
    /// Helmet models by level under HelmetObj, and mask models under MaskOBJ (the inventory's gear).
    std::vector<Ref<GameObject>> Helmets;
    std::vector<Ref<GameObject>> Masks;
    /// The hair shown while no helmet is worn.
    Ref<GameObject> defaultHair;
    /// When set, the model is not bound to the animator: after every frame its bones take the local
    /// rotations of the animator's own bones (a player whose animated rig is its own body).
    bool followAnimatedRig = false;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void ChangeSkin();
    void ComponentState(bool b);
    /// Inventory mask `id` (the model's own mask pieces hidden).
    void SetMask(int id);
    /// The model's own mask piece `id` (no inventory mask).
    void SetLocalMask(int id);
    /// Inventory helmet by id (an unknown id, such as 100, shows none and leaves the hair visible).
    void SetHelmet(int id);
    void SetDefaultHair(GameObject* gg);

private:
    void ReloadItems();
    void BindFollowers();
    Ref<Animator> animator_;
    std::vector<std::pair<Ref<Transform>, Ref<Transform>>> followers_;  // (animated bone, model bone)
};
