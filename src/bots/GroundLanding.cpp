#include "bots/GroundLanding.h"

#include "bots/AIController.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr int kGroundMask = ~((1 << 2) | (1 << 10));  // not "Ignore Raycast", not the bots themselves
}  // namespace

void GroundLanding::Start() { StartCoroutine(Begin()); }

Routine GroundLanding::Begin() {
    // One frame for a parachute to take the bot over: it switches the bot controller off at start.
    co_await NextFrame();
    AIController* ai = GetComponent<AIController>();
    if (!ai || !ai->inSky || !ai->enabled()) {
        SetEnabled(false);
        co_return;
    }
    if (!Physics::Raycast(transform()->position() + Vector3::up() * 0.1f, Vector3::down(), reach + 0.1f, kGroundMask))
        co_return;  // high up: the parachute's business
    dropping = true;
    ai->SetEnabled(false);
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
}

void GroundLanding::FixedUpdate() {
    if (!dropping) return;
    // A bot killed on the way down lands at once.
    if (AIController* ai = GetComponent<AIController>(); ai && ai->HEALTH < 0.0f) Landed();
}

void GroundLanding::OnCollisionEnter(const Collision& /*collision*/) {
    if (dropping) Landed();
}

void GroundLanding::Landed() {
    dropping = false;
    AIController* ai = GetComponent<AIController>();
    if (ai) ai->SetEnabled(true);
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    Transform* t = transform();
    t->SetRotation(Quaternion::Euler(0.0f, t->eulerAngles().y, 0.0f));
    if (ai) ai->StartCoroutine(ai->SkyToGround());
    SetEnabled(false);
}
