#pragma once
// StartupGame: the start-up scene's sequence: wait, show the splash object, then open the menu.
#include "platform/core/Core.h"

class StartupGame : public Behaviour {
public:
    /// Shown after 7 seconds, one second before the menu loads.
    Ref<GameObject> gm;

    void Start() override;

private:
    Routine Sequence();
};
