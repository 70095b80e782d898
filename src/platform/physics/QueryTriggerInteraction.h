#pragma once
// Whether a physics query reports trigger colliders.

enum class QueryTriggerInteraction {
    UseGlobal,  ///< as Physics::queriesHitTriggers() says (true unless changed)
    Ignore,     ///< triggers are never reported
    Collide,    ///< triggers are reported like any collider
};
