#pragma once
// LoginAButton: guards a button that needs a signed-in player: signed in, it runs its action;
// otherwise it tells the player to sign in.
#include <functional>

#include "platform/core/Core.h"

class LoginAButton : public Behaviour {
public:
    /// The guarded action.
    std::function<void()> ok;

    void onClick();
};
