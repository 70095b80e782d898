/*
 * Rebuilds the camera's local rotation each frame from two accumulated angles, then moves it along
 * the axes that result, so a rotation set elsewhere lasts only until the next Update.
 */
#include "movement/CameraMove.h"

#include "platform/input/Controls.h"

namespace {
constexpr float kPitchLimit = 90.0f;
}

void CameraMove::Start() {
    // The window keeps the pointer free and visible: there is no pointer capture to switch.
    if (!showCursor) Debug::LogDebug("CameraMove: the pointer stays visible (no pointer capture in this build)");
}

void CameraMove::Update() {
    const float dt = Time::deltaTime();
    rotationX += Controls::GetAxis("Mouse X") * cameraSensitivity * dt;
    rotationY += Controls::GetAxis("Mouse Y") * cameraSensitivity * dt;
    rotationY = Mathf::Clamp(rotationY, -kPitchLimit, kPitchLimit);
    Transform* t = transform();
    // Yaw multiplies from the left, so it turns about the parent's up axis after pitch and the
    // view does not roll.
    t->SetLocalRotation(Quaternion::AngleAxis(rotationX, Vector3::up()) *
                        Quaternion::AngleAxis(rotationY, Vector3::left()));

    float speed = normalMoveSpeed;
    // Shift wins when both are held: with the default values 10 becomes 30, not 7.5.
    if (Controls::GetKey(KeyCode::LeftShift) || Controls::GetKey(KeyCode::RightShift)) speed *= fastMoveFactor;
    else if (Controls::GetKey(KeyCode::LeftControl) || Controls::GetKey(KeyCode::RightControl)) speed *= slowMoveFactor;
    Vector3 p = t->position();
    p += t->forward() * (speed * Controls::GetAxis("Vertical") * dt);
    p += t->right() * (speed * Controls::GetAxis("Horizontal") * dt);
    if (Controls::GetKey(KeyCode::Q)) p += t->up() * (climbSpeed * dt);
    if (Controls::GetKey(KeyCode::E)) p -= t->up() * (climbSpeed * dt);
    t->SetPosition(p);
}
