#pragma once
// NameTagBoard: puts a NameTag over every bot the camera can see nearby, fading with distance.
#include <vector>

#include "platform/core/Core.h"

class GameController;
class NameTag;

class NameTagBoard : public Behaviour {
public:
    /// The match (its bot list); found by the object name "GameController" when not set.
    Ref<GameController> game;
    /// The NameTag label copied under this object for every bot shown.
    PrefabRef tagTemplate;
    /// Labels show up to `range` metres away and fade out from `fadeFrom`.
    float range = 35.0f;
    float fadeFrom = 25.0f;
    /// The labels in use, one per shown bot.
    std::vector<Ref<NameTag>> tags;

    void Start() override;
    void LateUpdate() override;
    /// Alpha of a label `distance` metres away.
    float AlphaAt(float distance) const;

private:
    NameTag* TagAt(size_t k);
};
