#pragma once
// MapController: the minimap. The match finds it at start; the HUD gives it its markers.
#include "platform/core/Core.h"

class MapController : public Behaviour {};
