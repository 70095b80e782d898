#pragma once
// RectMask2D: cuts everything below this object to its rectangle (drawing and pointer hits), with
// no graphic of its own needed (scroll views).
#include "platform/core/Behaviour.h"

class RectMask2D : public Behaviour {};
