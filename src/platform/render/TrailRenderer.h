#pragma once
// TrailRenderer: a fading ribbon behind a moving object (bullet tracers, grenades).
#include <deque>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/StripBuilder.h"

class TrailRenderer : public Renderer {
public:
    bool stepsEveryFrame() const override { return true; }
    /// Seconds a point of the trail lives.
    float time = 5.0f;
    /// Width in metres at the object (start) and at the oldest end.
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// A new point is added once the object moved this far (metres) from the last one.
    float minVertexDistance = 0.1f;
    /// While false no points are added (old ones still fade).
    bool emitting = true;

    void Clear();
    /// Points of the trail, oldest first (the object's current position is drawn after them).
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    /// Adds a point now, as if the object had passed there.
    void AddPosition(const Vector3& position);

    void LateSample() override;
    Bounds bounds() const override;
    bool HasContent() const override { return !points_.empty(); }
    void Submit(const CameraView& view, DrawList& out) override;
    /// Unlit, alpha-blended, both sides (used when sharedMaterial is null).
    static const MaterialPtr& DefaultMaterial();

    void OnEnable() override;

private:
    struct TimedPoint {
        Vector3 position;
        float time;
    };
    std::deque<TimedPoint> points_;
    Mesh mesh_;
    std::vector<StripBuilder::Point> scratch_;
};
