#pragma once
// Ref<T>: the handle through which one object holds another. It compares equal to none once its
// target has been destroyed (after the end-of-frame destruction took effect).
#include <cstdint>
#include <type_traits>

namespace detail {
/// Shared liveness cell of an object; outlives the object while any Ref points at it.
struct Anchor {
    bool alive = true;
    uint32_t refs = 1;  // the object's own reference plus one per Ref
};
inline void Retain(Anchor* a) {
    if (a) ++a->refs;
}
inline void Release(Anchor* a) {
    if (a && --a->refs == 0) delete a;
}
}  // namespace detail

class Object;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }
    Ref(const Ref& other) : anchor_(other.anchor_), ptr_(other.ptr_) { detail::Retain(anchor_); }
    Ref(Ref&& other) noexcept : anchor_(other.anchor_), ptr_(other.ptr_) {
        other.anchor_ = nullptr;
        other.ptr_ = nullptr;
    }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            detail::Retain(other.anchor_);
            detail::Release(anchor_);
            anchor_ = other.anchor_;
            ptr_ = other.ptr_;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::Release(anchor_);
            anchor_ = other.anchor_;
            ptr_ = other.ptr_;
            other.anchor_ = nullptr;
            other.ptr_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }
    ~Ref() { detail::Release(anchor_); }

    /// The target, or null once it is destroyed (or when never set).
    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator!=(const Ref& a, std::nullptr_t) { return a.get() != nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    template <class U>
    bool operator!=(const Ref<U>& o) const { return get() != o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator!=(const T* p) const { return get() != p; }

private:
    void Reset(T* target);
    detail::Anchor* anchor_ = nullptr;
    T* ptr_ = nullptr;
};
