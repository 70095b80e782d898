/*
 * Stores poses relative to the parent and derives world poses from them when needed. Setters turn
 * world input into local values, skip writes that change nothing and call MarkDirty, which flags
 * the subtree, raises versions, wakes sleepers and notifies the watcher. Recompute later refreshes
 * the parent and rebuilds the cached world values. Marking may stop at a dirty node only because a
 * clean transform has clean ancestors, so code that clears dirty_ must keep that true.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TransformWatcher.h"

Transform::~Transform() {
    if (watcher_) watcher_->TransformGone(*this);
}

void Transform::AddWatch(TransformWatcher* watcher) {
    if (!watcher) return;
    // One watcher at a time, but the same one may register repeatedly; each accepted AddWatch
    // needs its own RemoveWatch.
    if (watcher_ && watcher_ != watcher) {
        Debug::LogError("Transform '", gameObject() ? gameObject()->name() : std::string(),
                        "' is watched by another system already; the new watch is ignored");
        return;
    }
    watcher_ = watcher;
    ++watchCount_;
}

void Transform::RemoveWatch(TransformWatcher* watcher) {
    if (!watcher || watcher != watcher_ || watchCount_ == 0) return;
    if (--watchCount_ > 0) return;
    // A watcher that still has a notice pending hears TransformGone before the link is cut;
    // otherwise it leaves without a call.
    if (watchNoticed_) watcher_->TransformGone(*this);
    watcher_ = nullptr;
    watchNoticed_ = false;
}

void Transform::WakeSleepers() {
    // Cleared before the call, so later moves skip the wake until the flag is set again.
    sleepWatch_ = false;
    if (Engine* engine = Engine::TryCurrent(); engine && gameObject()) engine->WakeMovedSleepers(gameObject());
}

void Transform::MarkDirty() {
    // Raised even when already dirty, so a reader comparing versions sees a change made since its
    // last look.
    ++version_;
    if (sleepWatch_) WakeSleepers();
    // Sends one notice for a run of changes; further ones stay silent until watchNoticed_ is
    // reset.
    if (watcher_ && !watchNoticed_) {
        watchNoticed_ = true;
        watcher_->TransformChanged(*this);
    }
    // A dirty transform's descendants are dirty already and had their versions bumped when they
    // became dirty (a watched one was reported then and is read before it is reported again); a
    // clean one has clean ancestors, so every change above it reaches it.
    if (dirty_) return;
    dirty_ = true;
    // Most children are dirty already (only the transforms read since the last change are clean):
    // what marking one of those does is done here, without the call.
    const size_t n = children_.size();
    for (size_t i = 0; i < n; ++i) {
        // Only a hint to load the next child early; results do not depend on it.
        if (i + 1 < n) __builtin_prefetch(children_[i + 1]);
        Transform* c = children_[i];
        if (!c->dirty_) {
            c->MarkDirty();
            continue;
        }
        // Repeats what MarkDirty does before its early return, so the two must be changed
        // together.
        ++c->version_;
        if (c->sleepWatch_) c->WakeSleepers();
        if (c->watcher_ && !c->watchNoticed_) {
            c->watchNoticed_ = true;
            c->watcher_->TransformChanged(*c);
        }
    }
}

namespace {
// Exactly the same values: a write of these changes nothing, so nothing is marked.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

namespace {
// out = MultiplyAffine(parent, TRS(t, r0, s)), worked out in place: the same products and sums in
// the same order (so the same bits), without the local matrix in between.
void ComposeUnder(const Matrix4x4& parent, const Vector3& t, const Quaternion& r0, const Vector3& s, Matrix4x4& out) {
    const Quaternion r = r0.normalized();
    const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    // The local matrix's upper 3x3, column by column.
    const float b[3][3] = {
        {(1 - 2 * (yy + zz)) * s.x, (2 * (xy + wz)) * s.x, (2 * (xz - wy)) * s.x},
        {(2 * (xy - wz)) * s.y, (1 - 2 * (xx + zz)) * s.y, (2 * (yz + wx)) * s.y},
        {(2 * (xz + wy)) * s.z, (2 * (yz - wx)) * s.z, (1 - 2 * (xx + yy)) * s.z},
    };
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            out.at(row, c) = parent.at(row, 0) * b[c][0] + parent.at(row, 1) * b[c][1] + parent.at(row, 2) * b[c][2];
    // A parent at x = 10 with scale 2 puts a local x of 1 at 2 * 1 + 10 = 12.
    for (int row = 0; row < 3; ++row)
        out.at(row, 3) = parent.at(row, 0) * t.x + parent.at(row, 1) * t.y + parent.at(row, 2) * t.z + parent.at(row, 3);
    out.at(3, 0) = 0;
    out.at(3, 1) = 0;
    out.at(3, 2) = 0;
    out.at(3, 3) = 1;
}
}  // namespace

void Transform::Recompute() const {
    if (parent_) {
        // Must come first: the lines below read the parent's cached matrix, rotation and scale
        // directly. It also keeps a clean transform's ancestors clean, which MarkDirty relies on.
        parent_->Refresh();
        ComposeUnder(parent_->localToWorld_, localPosition_, localRotation_, localScale_, localToWorld_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // Multiplied per axis without regard to rotation. Under a rotated child of an unevenly
        // scaled parent the matrix can hold shear that this value cannot express.
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        localToWorld_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldPosition_ = {localToWorld_.at(0, 3), localToWorld_.at(1, 3), localToWorld_.at(2, 3)};
    dirty_ = false;
}

void Transform::SetPosition(const Vector3& p) {
    const Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    if (Same(local, localPosition_)) return;
    localPosition_ = local;
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. With the
    // parent turned 30 degrees and q 90 about the same axis, local becomes 60.
    const Quaternion local = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    if (Same(local, localRotation_)) return;
    localRotation_ = local;
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both are relative to the parent's world pose, which neither changes: one mark for the two.
    Vector3 localP = p;
    Quaternion localQ = q.normalized();
    if (parent_) {
        localP = parent_->InverseTransformPoint(p);
        localQ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
    }
    // Skipped only if both parts are unchanged, since either one alone moves the world pose.
    if (Same(localP, localPosition_) && Same(localQ, localRotation_)) return;
    localPosition_ = localP;
    localRotation_ = localQ;
    MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (Same(p, localPosition_)) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion n = q.normalized();
    if (Same(n, localRotation_)) return;
    localRotation_ = n;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (Same(s, localScale_)) return;
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    const Quaternion n = q.normalized();
    if (Same(p, localPosition_) && Same(n, localRotation_)) return;
    localPosition_ = p;
    localRotation_ = n;
    MarkDirty();
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Fast path without scale: rotate the offset back.
    Refresh();
    const Vector3 s = lossyScale();
    // For a transform at (10, 0, 0) whose x axis points along world y, the point (10, 5, 0) has
    // offset (0, 5, 0) and comes back as (5, 0, 0).
    if (s == Vector3::one()) return Quaternion::Inverse(worldRotation_) * (p - worldPosition_);
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World) SetPosition(position() + delta);
    else SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion r = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the point and adds it back. The same turn is then applied to the
    // rotation, so the object keeps the same side towards the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 d = worldPosition - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation is
    // kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

// Without keepWorld the local values stay and the object moves with its new parent: local (1, 0,
// 0) under an unrotated, unscaled parent at (10, 0, 0) ends at (11, 0, 0).
void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would make walks up the parents, such as root(), run forever.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Debug::LogError("SetParent: '", gameObject()->name(), "' cannot become a child of itself or its descendant");
        return;
    }
    // Read before relinking, because afterwards the same calls would answer for the new parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = (Quaternion::Inverse(parent_->rotation()) * worldRot).normalized();
            const Vector3 ps = parent_->lossyScale();
            // World scale 4 under a parent of 2 gives local 2. An axis the parent flattens to 0
            // gets 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the world pose is kept, since the cached values were worked out under the
    // old parent.
    MarkDirty();
    Engine::Current().OnReparented(gameObject());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds: ", index, " of ", childCount());
        return nullptr;
    }
    return children_[index];
}

// Follows one child name per path part, taking the first match at each level. It does not go back:
// if the first "Arm" lacks a "Hand", a second "Arm" is not tried. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // npos + 1 wraps to 0, so without this break nothing would be removed and the last name
        // would be searched again a level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Depth first, without testing this transform itself: a match deep under the first child wins over
// a later direct child.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject()->name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    std::erase(sib, this);
    // The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C.
    // Sibling order does not affect poses, so nothing is marked dirty.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // One past the last slot once this child is removed; the clamp brings it back, so with 3
    // children 3 becomes 2.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases each child from children_ during the loop.
    const auto kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}
