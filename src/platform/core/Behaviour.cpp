/*
 * Forwards a behaviour's enabling, sleeping, routines and timed calls to the current engine, which
 * does the work; only cheap checks on the behaviour's own state are made here.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again never reaches the engine, so it triggers no repeat OnEnable or
    // OnDisable.
    if (enabled_ == enabled) return;
    Engine::Current().SetBehaviourEnabled(this, enabled);
}

uint32_t Behaviour::SleepUpdate(bool wakeOnMove) { return Engine::Current().SleepUpdate(this, wakeOnMove); }

void Behaviour::WakeUpdate() {
    if (asleep_) Engine::Current().WakeUpdate(this);
}

// The null test must precede the dereference; without an object the answer is false.
bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

Coroutine Behaviour::StartCoroutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }

void Behaviour::StopCoroutine(const Coroutine& handle) {
    if (handle) Engine::Current().StopRoutine(this, handle.id);
}

void Behaviour::StopAllCoroutines() { Engine::Current().StopRoutinesOf(this); }

void Behaviour::Invoke(const std::string& name, std::function<void()> fn, float delay) {
    // A repeat rate of 0.0 marks a single call, so InvokeRepeating with rate 0 makes the same
    // request.
    Engine::Current().AddInvoke(this, name, std::move(fn), delay, 0.0);
}

void Behaviour::InvokeRepeating(const std::string& name, std::function<void()> fn, float delay, float repeatRate) {
    Engine::Current().AddInvoke(this, name, std::move(fn), delay, repeatRate);
}

// Null means every name, unlike an empty string, which is the name unnamed invokes carry.
void Behaviour::CancelInvoke() { Engine::Current().CancelInvokes(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& name) { Engine::Current().CancelInvokes(this, &name); }
bool Behaviour::IsInvoking() const { return Engine::Current().HasInvoke(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const { return Engine::Current().HasInvoke(this, &name); }
