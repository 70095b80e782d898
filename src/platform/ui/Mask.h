#pragma once
// Mask: cuts everything below this object to its rectangle (drawing and pointer hits). The graphic
// on the same object is drawn only when showMaskGraphic is set.
#include "platform/core/Behaviour.h"

class Mask : public Behaviour {
public:
    bool showMaskGraphic = true;
};
