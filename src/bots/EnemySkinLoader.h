#pragma once
// EnemySkinLoader: a bot's looks: which character model it wears, and the bag, helmet and mask
// shown on it.
#include <vector>

#include "platform/core/Core.h"

class AIController;
class Animator;
class SlopeController;

class EnemySkinLoader : public Behaviour {
public:
    /// Character model templates (a model of a look each); empty: the bot keeps the model it has.
    std::vector<PrefabRef> skins;
    /// Bag and helmet models on the character, by level 0..2.
    std::vector<Ref<GameObject>> Bag;
    std::vector<Ref<GameObject>> Helmet;
    /// The helmet model shown now.
    Ref<GameObject> _helmet;
    /// Face masks.
    std::vector<PrefabRef> Masks;
    /// Chosen model index.
    int skinId = 0;
    Ref<Animator> playerAnim;
    /// The model in use.
    Ref<GameObject> C_SKIN;
    Ref<SlopeController> _slopController;
    Ref<AIController> aiController;
    /// Attachment roots of the parachute, the bag models and the helmet models.
    Ref<Transform> PerachuteObj, BagObj, HelmetObj;
    /// Set to dress the bot again on the next frame.
    bool Change = false;
    /// Helmet and bag levels worn, -1 none.
    int HELMET = -1;
    int _Bag = -1;
    /// The mask shown now, and the hair hidden under a helmet.
    Ref<GameObject> C_MASK;
    Ref<GameObject> DefaultHair;

    void Start() override;
    void Update() override;

    /// Puts on model `skinId` (logs "Character ID is Incorrect" for an index out of range).
    void ChangeSkin();
    /// Switches the bot's own components on or off while the model changes.
    void ComponentState(bool b);
    /// Shows bag `ID` (an out-of-range ID hides all bags and keeps `_Bag`).
    void SetBag(int ID);
    /// Shows helmet `ID` (the hair goes under it); `Pickup` plays the pickup gesture.
    void SetHelmet(int ID, bool Pickup);
    void RemoveHelmet();
    void SetDefaultHair(GameObject* gm);
    /// Puts on mask `id` (an invalid id takes the mask off).
    void SetMask(int id);
};
