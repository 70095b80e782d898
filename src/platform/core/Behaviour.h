#pragma once
// Behaviour: base of game components and engine components with a lifecycle. The engine calls
// only the per-frame hooks a class overrides (found when the component is added).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class Collider;
struct Collision;

/// Hook bits: which overridable hooks a concrete class defines.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookAnimatorIK = 1u << 3,
    kHookOverlay = 1u << 4,
    kHookTriggerEnter = 1u << 5,
    kHookTriggerStay = 1u << 6,
    kHookTriggerExit = 1u << 7,
    kHookCollisionEnter = 1u << 8,
    kHookCollisionStay = 1u << 9,
    kHookCollisionExit = 1u << 10,
    kHookApplicationPause = 1u << 11,
    kHookAll = 0xFFFu,
};

/// The per-frame phases the engine keeps lists for.
enum class Phase : int { FixedUpdate = 0, Update, LateUpdate, AnimatorIK, Overlay, Count };

class Behaviour : public Component {
public:
    // Lifecycle hooks. Awake: once, when the object is first active (after every component of the
    // activated objects exists). OnEnable/OnDisable: each time the component becomes (in)active.
    // Start: once, before the first Update, after every Awake of its activation.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    /// Immediate screen drawing after the scene is rendered (crosshair and the like).
    virtual void OnOverlay() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    /// Whether trigger calls about `other` can matter to this behaviour. Saying no for a static
    /// collider lets the physics skip testing it against trigger parts of this object's body.
    virtual bool HearsTriggerWith(const Collider* /*other*/) const { return true; }
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    bool enabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable run at once when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Whether the concrete class overrides the given hook.
    bool HasHook(uint32_t bit) const { return (hooks_ & bit) != 0; }

    /// Starts a routine on this component; it runs at once up to its first wait. Routines end when the
    /// object is deactivated or destroyed (disabling the component does not stop them).
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& handle);
    void StopAllCoroutines();

    /// Calls fn after delay seconds of game time (and then every `repeatRate` seconds for
    /// InvokeRepeating). The name is what CancelInvoke(name) and IsInvoking(name) match.
    void Invoke(const std::string& name, std::function<void()> fn, float delay);
    void Invoke(std::function<void()> fn, float delay) { Invoke(std::string(), std::move(fn), delay); }
    void InvokeRepeating(const std::string& name, std::function<void()> fn, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

    /// Takes this behaviour out of the Update pass until it is woken: by WakeUpdate, by a move of
    /// its transform when `wakeOnMove`, or by being disabled or deactivated and enabled again.
    /// Its other hooks, routines and invokes go on. Returns the sleep's ticket (0: not listed for
    /// Update, nothing to sleep from).
    uint32_t SleepUpdate(bool wakeOnMove = false);
    /// Back into the Update pass, at its place in the order (this very pass, when its turn is still
    /// to come).
    void WakeUpdate();
    /// Wakes it only if it still sleeps the sleep that gave `ticket` (a waker holding an old one
    /// leaves a later sleep alone).
    void WakeUpdate(uint32_t ticket) {
        if (asleep_ && ticket == sleepTicket_) WakeUpdate();
    }
    bool updateAsleep() const { return asleep_; }

    Behaviour() { behaviour_ = this; }

private:
    friend class Engine;
    friend class GameObject;
    uint32_t hooks_ = kHookAll;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool callbacksEnabled_ = false;  // OnEnable delivered and not yet OnDisable
    // Ever started a routine / asked for an invoke: the engine looks for this behaviour's routines
    // and invokes only then (taking down an object walks them otherwise, for every behaviour).
    bool hadRoutines_ = false;
    bool hadInvokes_ = false;
    bool asleep_ = false;      // out of the Update pass (SleepUpdate)
    bool wakeOnMove_ = false;  // ...until its transform moves
    uint32_t sleepTicket_ = 0;
    int slots_[static_cast<int>(Phase::Count)] = {-1, -1, -1, -1, -1};
};

namespace detail {
// Compile-time detection of overridden hooks: &T::Hook names Behaviour's member unless some class
// between Behaviour and T declares it (an inaccessible override counts as overridden).
template <class T>
constexpr bool Overrides_Update() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    else return true;
}
template <class T>
constexpr bool Overrides_FixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; }) return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    else return true;
}
template <class T>
constexpr bool Overrides_LateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnAnimatorIK() {
    if constexpr (requires { &T::OnAnimatorIK; }) return !std::is_same_v<decltype(&T::OnAnimatorIK), void (Behaviour::*)(int)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnOverlay() {
    if constexpr (requires { &T::OnOverlay; }) return !std::is_same_v<decltype(&T::OnOverlay), void (Behaviour::*)()>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnTriggerEnter() {
    if constexpr (requires { &T::OnTriggerEnter; }) return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider*)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnTriggerStay() {
    if constexpr (requires { &T::OnTriggerStay; }) return !std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider*)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnTriggerExit() {
    if constexpr (requires { &T::OnTriggerExit; }) return !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider*)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnCollisionEnter() {
    if constexpr (requires { &T::OnCollisionEnter; }) return !std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnCollisionStay() {
    if constexpr (requires { &T::OnCollisionStay; }) return !std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(const Collision&)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnCollisionExit() {
    if constexpr (requires { &T::OnCollisionExit; }) return !std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(const Collision&)>;
    else return true;
}
template <class T>
constexpr bool Overrides_OnApplicationPause() {
    if constexpr (requires { &T::OnApplicationPause; }) return !std::is_same_v<decltype(&T::OnApplicationPause), void (Behaviour::*)(bool)>;
    else return true;
}

template <class T>
constexpr uint32_t HooksOf() {
    uint32_t m = 0;
    if (Overrides_Update<T>()) m |= kHookUpdate;
    if (Overrides_FixedUpdate<T>()) m |= kHookFixedUpdate;
    if (Overrides_LateUpdate<T>()) m |= kHookLateUpdate;
    if (Overrides_OnAnimatorIK<T>()) m |= kHookAnimatorIK;
    if (Overrides_OnOverlay<T>()) m |= kHookOverlay;
    if (Overrides_OnTriggerEnter<T>()) m |= kHookTriggerEnter;
    if (Overrides_OnTriggerStay<T>()) m |= kHookTriggerStay;
    if (Overrides_OnTriggerExit<T>()) m |= kHookTriggerExit;
    if (Overrides_OnCollisionEnter<T>()) m |= kHookCollisionEnter;
    if (Overrides_OnCollisionStay<T>()) m |= kHookCollisionStay;
    if (Overrides_OnCollisionExit<T>()) m |= kHookCollisionExit;
    if (Overrides_OnApplicationPause<T>()) m |= kHookApplicationPause;
    return m;
}
}  // namespace detail
