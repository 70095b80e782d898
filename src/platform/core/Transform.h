#pragma once
// Transform: position, rotation and scale of a GameObject, local to its parent, with cached world
// values. Every GameObject has exactly one, created with it.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"

class TransformWatcher;

enum class Space { World, Self };

class Transform final : public Component {
public:
    ~Transform() override;

    // World space.
    Vector3 position() const { Refresh(); return worldPosition_; }
    void SetPosition(const Vector3& p);
    Quaternion rotation() const { Refresh(); return worldRotation_; }
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    /// Approximate world scale (exact without rotated non-uniform parents).
    Vector3 lossyScale() const { Refresh(); return worldScale_; }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    /// Turns the transform so that +z points along f.
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    // Parent space.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    const Matrix4x4& localToWorldMatrix() const { Refresh(); return localToWorld_; }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    /// Rotation and scale.
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    /// Points +z at the target's position with +y towards worldUp.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up()) {
        if (target) LookAt(target->position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Reparents; with keepWorld the world pose stays, otherwise the local values stay.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Descendant by name path ("a/b/c"), or null.
    Transform* Find(std::string_view path) const;
    /// Depth-first search of the whole subtree (not including this one) by name.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform* parent) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t == parent) return true;
        return false;
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    /// Changes whenever the world pose may have changed since the pose was last read (engine systems
    /// compare it with the value they saw when they last read the pose).
    uint32_t changeVersion() const { return version_; }

    /// Engine systems: `watcher` hears about changes of this transform's world pose (its own or an
    /// ancestor's). Watches are counted (one per collider, say); a transform has one watcher at a time.
    void AddWatch(TransformWatcher* watcher);
    /// Ends one watch; the last one ends the notices (a pending one is forgotten by the watcher).
    void RemoveWatch(TransformWatcher* watcher);
    TransformWatcher* watcher() const { return watcher_; }
    /// The watcher took the last notice: the next change is reported again.
    void ClearWatchNotice() { watchNoticed_ = false; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void WakeSleepers();
    void Refresh() const {
        if (dirty_) Recompute();
    }
    void Recompute() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
    TransformWatcher* watcher_ = nullptr;
    uint32_t watchCount_ = 0;
    bool watchNoticed_ = false;
    bool sleepWatch_ = false;  // a behaviour of its object sleeps until it moves
    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Vector3 worldScale_ = Vector3::one();  // lossyScale
    mutable Quaternion worldRotation_;
    mutable Matrix4x4 localToWorld_;
};
