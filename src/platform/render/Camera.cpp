/*
 * Registers cameras with a render world and converts points between world, viewport and screen
 * space. The viewport is the middle step: pixelRect ties it to pixels, while the pose and
 * projection settings tie it to the world. In both directions z is the distance along the view,
 * not a depth buffer value, so a projected point in front of the camera can be turned back.
 * Matrices and rectangles are computed on each call, so a changed field or pose takes effect at
 * once.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace {
constexpr float kMinClip = 1e-4f;
uint64_t gEnableCounter = 0;
}  // namespace

void Camera::OnEnable() {
    // A fresh number at each enabling puts a re-enabled camera after others of equal depth.
    enableOrder_ = ++gEnableCounter;
    RenderWorld::Of(gameObject()).Add(this);
}

void Camera::OnDisable() {
    if (world_) world_->Remove(this);
}

void Camera::OnSceneChanged() {
    if (!world_) return;
    // Leaves the old world before joining the one its object now belongs to; the enabling number
    // is kept, so ties in depth keep their order.
    world_->Remove(this);
    RenderWorld::Of(gameObject()).Add(this);
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Scene* s : engine->loadedScenes())
        if (RenderWorld* w = s->FindSystem<RenderWorld>())
            for (Camera* c : w->cameras())
                if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return out;
    for (Scene* s : engine->loadedScenes())
        if (RenderWorld* w = s->FindSystem<RenderWorld>()) out.insert(out.end(), w->cameras().begin(), w->cameras().end());
    // std::sort is not stable, so equal depths need the enabling number for a fixed order.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

Rect Camera::pixelRect() const {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Both edges are clamped rather than the width, which cuts off what hangs over the screen: x =
    // -0.25 with width 0.5 on an 800 pixel wide screen gives x = 0 and width 200.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * sw, y0 * sh, Mathf::Max(0.0f, x1 - x0) * sw, Mathf::Max(0.0f, y1 - y0) * sh};
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    // An empty rectangle yields 1 because projectionMatrix divides by this value.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale keeps the object's own scaling out of the view. Negating z after the inverse
    // turns a point 5 m ahead from z = 5 into z = -5.
    const Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * pose.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    // A near plane of 0 would give every perspective distance the same depth, so it is raised to
    // 0.0001.
    const float n = Mathf::Max(kMinClip, nearClipPlane);
    const float f = Mathf::Max(n + kMinClip, farClipPlane);
    const float a = aspect();
    Matrix4x4 p;
    p.at(0, 0) = p.at(1, 1) = p.at(2, 2) = p.at(3, 3) = 0.0f;
    if (orthographic) {
        const float size = Mathf::Max(kMinClip, orthographicSize);
        p.at(0, 0) = 1.0f / (size * a);
        p.at(1, 1) = 1.0f / size;
        p.at(2, 2) = -2.0f / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        p.at(3, 3) = 1.0f;
    } else {
        const float fov = Mathf::Clamp(fieldOfView, 0.01f, 179.0f);
        const float cot = 1.0f / Mathf::Tan(0.5f * fov * Mathf::Deg2Rad);
        p.at(0, 0) = cot / a;
        p.at(1, 1) = cot;
        // With w = -z, eye z = -n maps to depth -1 and z = -f to 1.
        p.at(2, 2) = (f + n) / (n - f);
        p.at(2, 3) = 2.0f * f * n / (n - f);
        p.at(3, 2) = -1.0f;
    }
    return p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Matrix4x4 vp = projectionMatrix() * worldToCameraMatrix();
    const float cx = vp.at(0, 0) * world.x + vp.at(0, 1) * world.y + vp.at(0, 2) * world.z + vp.at(0, 3);
    const float cy = vp.at(1, 0) * world.x + vp.at(1, 1) * world.y + vp.at(1, 2) * world.z + vp.at(1, 3);
    const float cw = vp.at(3, 0) * world.x + vp.at(3, 1) * world.y + vp.at(3, 2) * world.z + vp.at(3, 3);
    const Transform* t = transform();
    const float z = Vector3::Dot(world - t->position(), t->forward());
    // In perspective w is 0 for points in the camera's own plane; the tiny substitute avoids
    // dividing by zero.
    const float w = Mathf::Abs(cw) < 1e-12f ? 1e-12f : cw;
    return {(cx / w + 1.0f) * 0.5f, (cy / w + 1.0f) * 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform* t = transform();
    const Quaternion rot = t->rotation();
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = orthographicSize * aspect();
    } else {
        const float tanHalf = Mathf::Tan(0.5f * Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad);
        // The visible half height grows with distance: at 60 degrees and z = 10 it is about 5.77
        // m.
        halfH = tanHalf * v.z;
        halfW = halfH * aspect();
    }
    const Vector3 local(nx * halfW, ny * halfH, v.z);
    return t->position() + rot * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const float n = Mathf::Max(kMinClip, nearClipPlane);
    // The input z is replaced by the near distance, kept above 0 so that a perspective ray's
    // origin differs from the camera position and its direction is not zero.
    const Vector3 origin = ViewportToWorldPoint({v.x, v.y, n});
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }
