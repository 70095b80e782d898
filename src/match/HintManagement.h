#pragma once
// HintManagement: a trigger area that shows a hint while the player stands in it, then closes for
// good `Deley` seconds after it first showed.
#include <string>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

class HintManagement : public Behaviour {
public:
    /// The hint shown in the panel.
    std::string message;
    /// When set, `message` is read from the language tables under this key as the area wakes.
    std::string messageKey;
    /// The hint panel (with a text below it) and an optional object shown with it.
    Ref<GameObject> InfoUI;
    Ref<GameObject> otherObj;
    /// Found at creation: the player (by tag "Player") and the panel's text.
    Ref<GameObject> player;
    Ref<Text> txt;
    /// The closing routine has started.
    bool show = false;
    /// Real seconds the hint stays before the area closes.
    float Deley = 6.0f;

    void Awake() override;
    /// Keeps the area's collider in the world only while the player may be near it.
    void Update() override;
    void OnTriggerStay(Collider* other) override;

private:
    Routine CloseLater();

    Ref<Collider> area_;
    Vector3 centre_;
    float reach_ = -1.0f;  // metres from the centre that the area covers; < 0 not measured yet
    double lookAgainAt_ = 0.0;  // PlayerReach::Travelled at which the player may be near again
};
