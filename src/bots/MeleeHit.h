#pragma once
// MeleeHit: the melee entry of anything a punch can hurt.
#include <string>

#include "platform/core/Core.h"

class MeleeHit : public Behaviour {
public:
    /// A blow of `damage` from the attacker `name` standing at `pos`, with the attacker's weapon id.
    /// Does nothing unless a subclass says otherwise.
    virtual void IaAmHited(float /*damage*/, const std::string& /*name*/, const Vector3& /*pos*/, int /*weaponID*/) {}
};
