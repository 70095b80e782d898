#pragma once
// The death effects' materials by save identifier (index 0: no effect); each dissolves through
// "_DissolveAmount" with its own glowing rim.
#include <vector>

#include "platform/render/Material.h"

namespace content {
const std::vector<MaterialPtr>& DeathEffectMaterials();
}  // namespace content
