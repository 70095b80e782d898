/*
 * Turns, blends and smooths vectors over time. Slerp handles length and direction separately and
 * borrows RotateTowards for the direction, passing unit vectors and no length change. SmoothDamp
 * keeps its state in the caller's velocity, which has to survive from one step to the next.
 */
#include "platform/math/Vector3.h"

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float curLen = current.magnitude();
    const float tgtLen = target.magnitude();
    const float newLen = Mathf::MoveTowards(curLen, tgtLen, maxMagnitudeDelta);
    // A near-zero vector has no direction to turn, so the move is a straight line and newLen goes
    // unused.
    if (curLen < 1e-6f || tgtLen < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 a = current / curLen;
    const Vector3 b = target / tgtLen;
    const float angle = std::acos(Mathf::Clamp(Dot(a, b), -1.0f, 1.0f));
    if (angle < 1e-6f) return b * newLen;
    const float step = Mathf::Min(angle, maxRadiansDelta);
    // Rotate a towards b in their common plane.
    Vector3 axis = Cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: pick any perpendicular axis.
        axis = Cross(a, std::fabs(a.y) < 0.99f ? Vector3::up() : Vector3::right());
    }
    axis = axis.normalized();
    // perp is the unit vector at right angles to a on the side of b. From right towards up it is
    // up, so a 30 degree step gives (0.866, 0.5, 0).
    const Vector3 perp = Cross(axis, a);
    const Vector3 dir = a * std::cos(step) + perp * std::sin(step);
    return dir * newLen;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = a.magnitude(), lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    // Length is blended linearly, apart from the direction: 2 to 4 at t = 0.5 gives 3.
    const float len = Mathf::LerpUnclamped(la, lb, t);
    const float angle = std::acos(Mathf::Clamp(Dot(a / la, b / lb), -1.0f, 1.0f));
    const Vector3 dir = RotateTowards(a / la, b / lb, angle * t, 0.0f);
    return dir.normalized() * len;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps omega finite for a zero or negative smoothTime.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTarget = target;
    // Limits how far the target may lead: maxSpeed 10 with smoothTime 0.5 allows 5 units. An
    // infinite maxSpeed leaves change as it is.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    const Vector3 t2 = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 output = t2 + (change + temp) * e;
    // Never overshoot the original target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        // Clearing the velocity stops the next step from carrying on past the target.
        velocity = zero();
    }
    return output;
}
