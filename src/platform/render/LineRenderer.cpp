/*
 * Stores a line's points and rebuilds its ribbon mesh on each Submit, because the ribbon depends
 * on the view's position. Both bounds and Submit read points through World, which applies the
 * object's transform only to local ones.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/TrailRenderer.h"

namespace {
constexpr int kMaxPositions = 65536;
}

void LineRenderer::SetPositionCount(int count) {
    if (count < 0 || count > kMaxPositions) {
        Debug::LogWarning("LineRenderer '", name(), "': ", count, " positions is out of range");
        // Out-of-range counts are clamped: -5 becomes 0 and 70000 becomes 65536.
        count = count < 0 ? 0 : kMaxPositions;
    }
    positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogWarning("LineRenderer '", name(), "': no position ", index, " (", positionCount(), " points)");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vector3> positions) {
    // Extra points are dropped from the end, without a warning.
    if (positions.size() > static_cast<size_t>(kMaxPositions)) positions.resize(kMaxPositions);
    positions_ = std::move(positions);
}

Vector3 LineRenderer::World(size_t i) const {
    return useWorldSpace ? positions_[i] : transform()->TransformPoint(positions_[i]);
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Bounds(transform()->position(), Vector3::zero());
    Bounds b(World(0), Vector3::zero());
    for (size_t i = 1; i < positions_.size(); ++i) b.Encapsulate(World(i));
    // The points are only the centre line, so the box grows by the wider end's width.
    b.Expand(Mathf::Max(startWidth, endWidth));
    return b;
}

void LineRenderer::Submit(const CameraView& view, DrawList& out) {
    scratch_.clear();
    const size_t n = positions_.size();
    for (size_t i = 0; i < n; ++i) {
        // Five points give 0, 0.25, 0.5, 0.75 and 1, by index rather than distance. A single point
        // takes 0, avoiding a division by zero.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        scratch_.push_back({World(i), Mathf::Lerp(startWidth, endWidth, t), Color::Lerp(startColor, endColor, t)});
    }
    StripBuilder::Ribbon(scratch_, view.position, loop, mesh_);
    const Material* material = sharedMaterial ? sharedMaterial.get() : TrailRenderer::DefaultMaterial().get();
    // The ribbon is already in world space, so a matrix other than identity would move it twice.
    out.Add(&mesh_, material, Matrix4x4::identity(), Vector3::Distance(bounds().center, view.position), this);
}
