#pragma once
// TransformWatcher: an engine system told when a watched transform's world pose may have changed,
// so it keeps a list of what moved instead of comparing every transform it knows each step.
class Transform;

class TransformWatcher {
public:
    virtual ~TransformWatcher() = default;
    /// The pose of `t` may have changed. Told once; told again only after the watcher called
    /// `t.ClearWatchNotice()` (normally when it reads the new pose).
    virtual void TransformChanged(Transform& t) = 0;
    /// `t` is being destroyed while still watched: forget it.
    virtual void TransformGone(Transform& t) = 0;
};
