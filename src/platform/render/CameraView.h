#pragma once
// CameraView: what one camera sees in one frame (pose, matrices, frustum, culling settings);
// culling and drawing work from it.
#include <array>
#include <cstdint>

#include "platform/math/Geometry.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Frustum.h"

class Camera;

struct CameraView {
    const Camera* camera = nullptr;
    /// Different for every view made (caches keyed by the view compare it).
    uint64_t serial = 0;
    Vector3 position;
    Vector3 forward = Vector3::forward();
    Vector3 right = Vector3::right();
    Vector3 up = Vector3::up();
    Matrix4x4 view;            // world to GL eye space (looking down -z)
    Matrix4x4 projection;      // eye to GL clip space
    Matrix4x4 viewProjection;
    Frustum frustum;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    Rect pixelRect;
    uint32_t cullingMask = 0xFFFFFFFFu;
    std::array<float, 32> layerCullDistances{};

    /// A snapshot of the camera as it is now.
    static CameraView From(const Camera& camera);
    /// Screen-relative height (0..1 of the view's height) of an object of world size `size` whose
    /// centre is at `point`; large for objects near the camera.
    float RelativeHeight(const Vector3& point, float size) const;
};
