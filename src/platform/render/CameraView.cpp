/*
 * Copies a camera's pose, matrices and settings into a view that later changes to the camera do
 * not alter, and estimates from that copy how large an object appears.
 */
#include "platform/render/CameraView.h"

#include <atomic>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace {
std::atomic<uint64_t> gNextSerial{1};
}

CameraView CameraView::From(const Camera& camera) {
    CameraView v;
    v.camera = &camera;
    // Numbering starts at 1, so 0 marks a view not made here; the atomic counter keeps numbers
    // distinct across threads.
    v.serial = gNextSerial++;
    const Transform* t = camera.transform();
    v.position = t->position();
    const Quaternion r = t->rotation();
    v.forward = r * Vector3::forward();
    v.right = r * Vector3::right();
    v.up = r * Vector3::up();
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.frustum = Frustum::FromMatrix(v.viewProjection);
    v.fieldOfView = camera.fieldOfView;
    v.nearClip = camera.nearClipPlane;
    v.farClip = camera.farClipPlane;
    v.orthographic = camera.orthographic;
    v.orthographicSize = camera.orthographicSize;
    v.pixelRect = camera.pixelRect();
    v.cullingMask = camera.cullingMask;
    v.layerCullDistances = camera.layerCullDistances;
    return v;
}

float CameraView::RelativeHeight(const Vector3& point, float size) const {
    if (orthographic) return orthographicSize > 0.0f ? size / (2.0f * orthographicSize) : 1.0f;
    // Straight-line distance makes the result independent of where the camera looks: size 2 at 10
    // m with 60 degrees gives about 0.17.
    const float distance = Vector3::Distance(point, position);
    const float halfTan = Mathf::Tan(0.5f * fieldOfView * Mathf::Deg2Rad);
    if (distance < 1e-4f || halfTan <= 0.0f) return Mathf::Infinity;
    return size / (2.0f * distance * halfTan);
}
