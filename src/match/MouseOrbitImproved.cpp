/*
 * Places the camera after the frame's movement, in one of two ways. Look input turns the stored
 * yaw x and pitch y, and the camera orbits by them; after a pause in sideways look it eases in
 * behind the object instead. Following writes its angles back to x and y, so orbiting resumes from
 * the current view.
 */
#include "match/MouseOrbitImproved.h"

#include "platform/input/Controls.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kInputScale = 0.02f;
constexpr float kFollowAfter = 2.0f;      // seconds without sideways look before following behind
constexpr float kAirPitchMin = -50.0f;
constexpr float kGroundPitchMin = -4.0f;
constexpr float kFieldOfView = 60.0f;
}  // namespace

void MouseOrbitImproved::Start() {
    const Vector3 angles = transform()->eulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = kFieldOfView;
}

void MouseOrbitImproved::LateUpdate() {
    Transform* followed = TargetAirCarft ? AirCraft.get() : target.get();
    if (!followed) return;
    const float now = Time::time();
    float dist = CarDistance;
    if (TargetAirCarft) {
        dist = AirDist;
        // Renewing the time each frame also delays following by 2 seconds after air mode ends.
        lastLookTime = now;  // air mode always orbits
    }
    const float lookX = Controls::GetAxis("Mouse X");
    // An input of 1 at speed 120 turns the view by 120 * 0.02 = 2.4 degrees.
    x += lookX * xSpeed * kInputScale;
    y -= Controls::GetAxis("Mouse Y") * ySpeed * kInputScale;
    if (lookX != 0.0f) lastLookTime = now;

    // lastLookTime starts at -100, so outside air mode the camera follows at once until the first
    // sideways look. Vertical look alone does not end following.
    if (now - lastLookTime >= kFollowAfter) {
        // Follow behind: swing the yaw round and ease the height towards the object's.
        const float wantYaw = followed->eulerAngles().y;
        const float wantHeight = followed->position().y + height;
        const float yaw = Mathf::LerpAngle(transform()->eulerAngles().y, wantYaw, rotationDamping * Time::deltaTime());
        const float camHeight = Mathf::Lerp(transform()->position().y, wantHeight, heightDamping * Time::deltaTime());
        // Only yaw sets the offset, so the camera stays dist away horizontally while its height
        // eases separately.
        Vector3 pos = followed->position() - Quaternion::Euler(0, yaw, 0) * Vector3::forward() * dist;
        pos.y = camHeight;
        transform()->SetPosition(pos);
        transform()->LookAt(followed->position() + Vector3(0, Pheight, 0));
        const Vector3 angles = transform()->eulerAngles();
        x = angles.y;
        // Euler angles may come back as 350 for -10. Left as 350, the pitch would be clamped to
        // yMaxLimit when orbiting resumes.
        y = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
        return;
    }
    const float lower = TargetAirCarft ? kAirPitchMin : kGroundPitchMin;
    if (y < -360.0f) y += 360.0f;
    if (y > 360.0f) y -= 360.0f;
    y = Mathf::Clamp(y, lower, yMaxLimit);
    const Quaternion rotation = Quaternion::Euler(y, x, 0);
    transform()->SetPositionAndRotation(
        followed->position() + rotation * Vector3(0, 0, -dist) + Vector3(0, Pheight, 0), rotation);
}
