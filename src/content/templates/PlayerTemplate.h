#pragma once
// The human player as a match scene holds it: a humanoid body under physics and root-motion
// animation with the locomotion behaviours, the weapon handler and health, and the camera rig that
// follows it (main camera with the orbit view, underwater look, screen effects, near-clip camera
// and sight overlays).
#include "platform/core/Core.h"

namespace content {

/// Creates the player (root "Player", tag "Player", layer 8) at `position` facing `rotation`, with
/// its camera rig: a root "Main Camera" (tag "MainCamera") carrying Camera, ThirdPersonOrbitCam,
/// CameraWaterInside, PostProcess and AudioListener, its child "NearClipCamera", and the canvas
/// "SightOverlay" with the "RedDot", "Scope2X" and "Scope4X" overlays. Works inside a scene builder
/// and at run time. Returns the player's root; its BasicBehaviour's playerCamera is the camera rig.
GameObject* SpawnPlayer(Scene& scene, const Vector3& position, const Quaternion& rotation = Quaternion::identity());

}  // namespace content
