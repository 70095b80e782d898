#pragma once
// LineRenderer: a camera-facing ribbon through a list of points (laser sights, ropes, the zone edge).
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/StripBuilder.h"

class LineRenderer : public Renderer {
public:
    /// Points are world positions, or local to the object when false.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    /// Width in metres at the first and at the last point.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Resizes the list (new points at the origin).
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions);
    const std::vector<Vector3>& positions() const { return positions_; }

    Bounds bounds() const override;
    bool HasContent() const override { return positions_.size() >= 2; }
    void Submit(const CameraView& view, DrawList& out) override;

private:
    Vector3 World(size_t i) const;
    std::vector<Vector3> positions_;
    Mesh mesh_;
    std::vector<StripBuilder::Point> scratch_;
};
