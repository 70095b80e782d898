#pragma once
// Linker: ties an inventory list entry to the carried world item it stands for.
#include "platform/core/Core.h"

class Linker : public Behaviour {
public:
    /// The world item of this entry.
    Ref<GameObject> Linked;
};
