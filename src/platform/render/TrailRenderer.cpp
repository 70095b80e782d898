/*
 * Keeps a queue of time-stamped world positions and turns it into a ribbon for each view.
 * LateSample drops expired points from the front and appends the object's position once it has
 * moved far enough. Submit derives width and colour from each point's age, adds the live position
 * as the head and builds the strip.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"

namespace {
constexpr size_t kMaxPoints = 4096;
}

const MaterialPtr& TrailRenderer::DefaultMaterial() {
    static const MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(Color::white(), MaterialMode::TransparentUnlit);
        mat->name = "Default-Trail";
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A trail re-enabled somewhere else must not streak across the world.
    Clear();
}

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::AddPosition(const Vector3& position) {
    points_.push_back({position, Time::time()});
    // Past the limit the oldest point goes, so a long trail loses its tail instead of growing.
    if (points_.size() > kMaxPoints) points_.pop_front();
}

void TrailRenderer::LateSample() {
    // Points are stored in time order, so the loop can stop at the first one still alive.
    const float now = Time::time();
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    if (!emitting) return;
    const Vector3 p = transform()->position();
    if (points_.empty() || Vector3::Distance(points_.back().position, p) >= minVertexDistance) AddPosition(p);
}

Bounds TrailRenderer::bounds() const {
    const Vector3 head = transform()->position();
    Bounds b(head, Vector3::zero());
    for (const TimedPoint& p : points_) b.Encapsulate(p.position);
    b.Expand(Mathf::Max(startWidth, endWidth));
    return b;
}

void TrailRenderer::Submit(const CameraView& view, DrawList& out) {
    const float now = Time::time();
    scratch_.clear();
    auto add = [&](const Vector3& pos, float age) {
        // With time 5 and widths 1 to 0, a point aged 2 s gets t = 0.4 and width 0.6. A zero
        // lifetime skips the division and uses the end values.
        const float t = time > 0.0f ? Mathf::Clamp01(age / time) : 1.0f;
        scratch_.push_back({pos, Mathf::Lerp(startWidth, endWidth, t), Color::Lerp(startColor, endColor, t)});
    };
    for (const TimedPoint& p : points_) add(p.position, now - p.time);
    const Vector3 head = transform()->position();
    // A head within 0.1 mm of the newest point is left out, as it would add a segment with almost
    // no direction.
    if (emitting && (points_.empty() || Vector3::Distance(points_.back().position, head) > 1e-4f)) add(head, 0.0f);
    if (scratch_.size() < 2) return;
    StripBuilder::Ribbon(scratch_, view.position, false, mesh_);
    const Material* material = sharedMaterial ? sharedMaterial.get() : DefaultMaterial().get();
    // The points are already in world space, hence the identity matrix.
    out.Add(&mesh_, material, Matrix4x4::identity(), Vector3::Distance(bounds().center, view.position), this);
}
