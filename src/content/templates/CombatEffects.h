#pragma once
// Combat effect templates: the stepped projectile with its tracer, the thrown grenade that
// explodes on impact, blood, sparks, ground dust and bullet holes.
#include <vector>

#include "platform/core/Core.h"

namespace content {

/// A stepped bullet (Bullet + RaycastProjectile) with a short tracer, and the effects it uses.
const PrefabRef& BulletTemplate();
/// A grenade thrown by physics; its first collision sets off a Blast.
const PrefabRef& GrenadeTemplate();
const PrefabRef& BloodTemplate();
const PrefabRef& SparkTemplate();
const PrefabRef& GroundDustTemplate();
const std::vector<PrefabRef>& BulletHoleTemplates();
/// What the step ray of a bullet can hit: everything but "Ignore Raycast" and "Ignore Shot".
constexpr int kBulletMask = ~((1 << 2) | (1 << 9));

}  // namespace content
