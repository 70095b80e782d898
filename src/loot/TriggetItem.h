#pragma once
// TriggetItem: switches a group of world objects on only while the player or a bot is within
// ShowDist of it.
#include "platform/core/Core.h"

class GameController;

class TriggetItem : public Behaviour {
public:
    /// The group switched on and off.
    Ref<GameObject> GM;
    Ref<GameController> game;
    Ref<Transform> player;
    /// Metres (inclusive).
    float ShowDist = 80.0f;

    void Start() override;
    /// The once-a-second check.
    void Check();
    /// Whether the player or any listed bot is within ShowDist.
    bool SomeoneNear() const;
};
