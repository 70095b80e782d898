/*
 * Bends a limb of three joints by turning its upper and lower bones in world space; the joints
 * keep their distances. Solve reads the joint positions, works out where the middle joint must go,
 * and turns the upper bone to put it there. It then reads the positions again, since that turn
 * carried the lower bones along, and aims the lower bone at the goal. The weight moves the goal,
 * not the rotations.
 */
#include "platform/anim/LimbSolver.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace {
constexpr float kMinLength = 1e-5f;  // metres: shorter bones or distances count as none

// Any unit vector perpendicular to v.
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 p = Vector3::Cross(v, Vector3::up());
    // A vector along up gives a cross product near zero, which has no usable direction, so forward
    // stands in.
    if (p.sqrMagnitude() < 1e-8f) p = Vector3::Cross(v, Vector3::forward());
    return p.normalized();
}
}  // namespace

bool LimbSolver::Solve() {
    Transform* a = upper.get();
    Transform* b = lower.get();
    Transform* c = end.get();
    if (!a || !b || !c) return false;
    const float w = std::isfinite(weight) ? Mathf::Clamp01(weight) : 0.0f;
    const Transform* tgt = target.get();
    const Vector3 goalRaw = tgt ? tgt->position() : targetPosition;
    if (!goalRaw.IsFinite()) return false;

    const Vector3 pa = a->position(), pb = b->position(), pc = c->position();
    const float lab = Vector3::Distance(pa, pb), lbc = Vector3::Distance(pb, pc);
    if (lab < kMinLength || lbc < kMinLength) return false;
    // Comes after the checks, so a broken limb reports false even at weight 0.
    if (w <= 0.0f) return true;

    const Vector3 goal = Vector3::Lerp(pc, goalRaw, w);
    Vector3 toGoal = goal - pa;
    float dist = toGoal.magnitude();
    Vector3 dir = dist > kMinLength ? toGoal / dist : (pc - pa).normalized();
    // A unit vector has squared length 1; less than 0.5 means the end joint sits on the upper
    // joint too, so the upper bone, already known to have length, gives the direction.
    if (dir.sqrMagnitude() < 0.5f) dir = (pb - pa).normalized();
    // Reachable range of the shoulder-to-hand distance.
    dist = Mathf::Clamp(dist, std::fabs(lab - lbc) + kMinLength, lab + lbc);

    // Bend direction: towards the hint, else the way the middle joint sticks out now.
    Vector3 bend;
    if (const Transform* hint = bendHint.get()) bend = Vector3::ProjectOnPlane(hint->position() - pa, dir);
    if (bend.sqrMagnitude() < 1e-8f) bend = Vector3::ProjectOnPlane(pb - pa, dir);
    if (bend.sqrMagnitude() < 1e-8f) bend = Vector3::ProjectOnPlane(pb - pc, dir);
    if (bend.sqrMagnitude() < 1e-8f) bend = AnyPerpendicular(dir);
    bend = bend.normalized();

    // Law of cosines: angle at the upper joint between the limb's reach and the upper bone.
    const float cosA = Mathf::Clamp((lab * lab + dist * dist - lbc * lbc) / (2.0f * lab * dist), -1.0f, 1.0f);
    // Example: bones of 0.28 and 0.26 at distance 0.40 give cosA 0.7625 and sinA 0.647, so the
    // middle joint lies 0.2135 along dir and 0.181 towards bend.
    const float sinA = std::sqrt(Mathf::Max(0.0f, 1.0f - cosA * cosA));
    const Vector3 middle = pa + dir * (lab * cosA) + bend * (lab * sinA);

    const Quaternion turnUpper = Quaternion::FromToRotation(pb - pa, middle - pa);
    a->SetRotation((turnUpper * a->rotation()).normalized());
    const Vector3 nb = b->position();
    const Vector3 reach = pa + dir * dist;
    const Quaternion turnLower = Quaternion::FromToRotation(c->position() - nb, reach - nb);
    b->SetRotation((turnLower * b->rotation()).normalized());

    const float rw = std::isfinite(rotationWeight) ? Mathf::Clamp01(rotationWeight) : 0.0f;
    // The weights multiply: 0.5 and 0.5 turn the end bone a quarter of the way.
    if (tgt && rw > 0.0f) c->SetRotation(Quaternion::Slerp(c->rotation(), tgt->rotation(), rw * w));
    return true;
}
