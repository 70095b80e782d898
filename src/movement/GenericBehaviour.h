#pragma once
// GenericBehaviour: base of the player's behaviours that the locomotion hub (BasicBehaviour) runs
// while they are in charge (movement, aiming, weapons, swimming...).
#include "platform/core/Core.h"

class BasicBehaviour;

class GenericBehaviour : public Behaviour {
public:
    /// Handle of the animator float "Speed".
    int speedFloat = 0;
    /// The hub on the same object (found at Awake).
    Ref<BasicBehaviour> behaviourManager;
    /// Code unique to the concrete class (a hash of its type), set at Awake; never 0.
    int behaviourCode = 0;
    /// Whether this behaviour lets the player sprint.
    bool canSprint = true;

    /// Finds the hub and works out the class code. Subclasses that override it call it first.
    void Awake() override;

    /// Physics-step work while this behaviour is in charge (or overrides).
    virtual void LocalFixedUpdate() {}
    /// After-frame work while this behaviour is in charge (or overrides).
    virtual void LocalLateUpdate() {}
    /// Told that another behaviour has started to override this one.
    virtual void OnOverride() {}

    int GetBehaviourCode() const { return behaviourCode; }
    bool AllowSprint() const { return canSprint; }
};
