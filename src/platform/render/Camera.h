#pragma once
// Camera: draws the scene from its object's pose, looking along the object's +z. Screen points are
// pixels from the lower-left corner of the screen, with z the distance in metres along the view.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Matrix4x4.h"

class RenderWorld;

enum class CameraClearFlags {
    Skybox,      // colour and depth cleared, the sky drawn behind everything
    SolidColor,  // colour cleared to backgroundColor, depth cleared
    Depth,       // depth only: draws over earlier cameras (the weapon sight)
    Nothing,
};

class Camera : public Behaviour {
public:
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    /// Near and far clip distances in metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in metres (orthographic).
    float orthographicSize = 5.0f;
    /// Cameras draw in increasing depth; equal depths in the order they were enabled.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Part of the screen drawn to, as fractions (0,0 lower left .. 1,1).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Bit i set: objects on layer i are drawn.
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Per layer: objects further than this (metres, to the nearest point of their bounds) are not
    /// drawn; 0 uses the far clip plane.
    std::array<float, 32> layerCullDistances{};

    /// The first enabled camera tagged "MainCamera" in the loaded scenes (active scene first), or null.
    static Camera* main();
    /// Every enabled camera of the loaded scenes in drawing order (depth, then enabling order).
    static std::vector<Camera*> allCameras();

    /// The screen rectangle in pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the pixel rectangle.
    float aspect() const;

    /// World to eye space as OpenGL expects it: the left-handed world becomes right-handed, the
    /// camera looking down -z.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    /// Eye space to OpenGL clip space (-1..1 depth).
    Matrix4x4 projectionMatrix() const;

    /// x, y in pixels; z the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// x, y as fractions of the camera's rectangle; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The world point at screen position x, y and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// The ray from the near plane through the screen point (z is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnSceneChanged() override;

private:
    friend class RenderWorld;
    RenderWorld* world_ = nullptr;
    uint64_t enableOrder_ = 0;
};
