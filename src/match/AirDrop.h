#pragma once
// AirDrop: the supply crate: sinks under its parachute at 4 m/s; on touching down it lets the
// parachute drift away with the wind for 5 seconds and shows its smoke.
#include "platform/core/Core.h"

class Rigidbody;

class AirDrop : public Behaviour {
public:
    /// Its parachute, and the landing smoke.
    Ref<GameObject> Pera;
    Ref<GameObject> Smoke;
    Ref<Rigidbody> rigidbody;
    bool isGrounded = false;
    /// The scene's wind direction (null: a random heading).
    Ref<Transform> wind;
    /// Where the loose parachute drifts (Euler degrees).
    Vector3 airDirection;
    /// Fall velocity before touching down, m/s.
    Vector3 velo{0.0f, -4.0f, 0.0f};

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    /// Removes the parachute and switches the crate's work off.
    void DeletePera();
};
