#pragma once
// LODGroup: switches between detail levels of an object by how tall it appears on screen.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Renderer;
struct CameraView;

/// One level: drawn while the object's screen-relative height is at least the threshold.
struct LOD {
    /// 0..1 of the view's height; levels go from most detailed (largest threshold) down.
    float screenRelativeTransitionHeight = 0.0f;
    std::vector<Renderer*> renderers;
};

class LODGroup : public Behaviour {
public:
    /// World size of the object (metres, before the object's scale) used for the screen height.
    float size = 1.0f;
    /// Multiplies every screen height (above 1 keeps detail longer).
    static float lodBias;

    /// Replaces the levels (at most 8); thresholds should decrease. A renderer may be in several.
    void SetLODs(std::vector<LOD> lods);
    const std::vector<LOD>& GetLODs() const { return lods_; }
    int lodCount() const { return static_cast<int>(lods_.size()); }
    /// Sets `size` from the largest side of the renderers' bounds.
    void RecalculateBounds();
    /// Pins the group to one level (-1 lets the camera decide again).
    void ForceLOD(int level) { forced_ = level; }

    /// Screen-relative height of the group for the view.
    float RelativeHeight(const CameraView& view) const;
    /// The level a camera shows: the first whose threshold the relative height reaches, or -1 when
    /// the object is smaller than the last threshold (nothing drawn). Cached per view.
    int SelectLevel(const CameraView& view) const;

    void OnDestroy() override;
    /// A renderer of the group is going away.
    void Forget(Renderer* renderer);

private:
    void Detach();
    std::vector<LOD> lods_;
    std::vector<Ref<Renderer>> members_;  // every renderer of every level, safe after destruction
    int forced_ = -1;
    mutable uint64_t cachedSerial_ = 0;
    mutable int cachedLevel_ = 0;
};
