/*
 * Chooses which set of renderers a camera should see from the group's height in the view. SetLODs
 * links both ways: each renderer gets a back reference and a bit mask of its levels, while
 * members_ keeps the references Detach needs to undo that. SelectLevel tests thresholds in order
 * and remembers its answer for the view's serial.
 */
#include "platform/render/LODGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/CameraView.h"
#include "platform/render/Renderer.h"

namespace {
constexpr int kMaxLevels = 8;
}

float LODGroup::lodBias = 1.0f;

void LODGroup::SetLODs(std::vector<LOD> lods) {
    if (static_cast<int>(lods.size()) > kMaxLevels) {
        Debug::LogWarning("LODGroup '", name(), "': ", lods.size(), " levels; only the first ", kMaxLevels, " are used");
        lods.resize(kMaxLevels);
    }
    // Such a level is kept, but SelectLevel takes the first match, so only ForceLOD can reach it.
    for (size_t i = 1; i < lods.size(); ++i)
        if (lods[i].screenRelativeTransitionHeight > lods[i - 1].screenRelativeTransitionHeight)
            Debug::LogWarning("LODGroup '", name(), "': level ", i, " has a larger threshold than level ", i - 1);
    Detach();
    lods_ = std::move(lods);
    for (size_t i = 0; i < lods_.size(); ++i) {
        std::erase(lods_[i].renderers, nullptr);
        for (Renderer* r : lods_[i].renderers) {
            // The mask restarts when the renderer comes from elsewhere. One listed in levels 0 and
            // 2 ends with mask 5 and appears twice in members_.
            if (r->lodGroup_.get() != this) {
                r->lodGroup_ = this;
                r->lodMask_ = 0;
            }
            r->lodMask_ |= 1u << i;
            members_.emplace_back(r);
        }
    }
    // Serial 0 marks the cache as empty.
    cachedSerial_ = 0;
}

void LODGroup::Detach() {
    // A renderer that another group has claimed since is left alone.
    for (const Ref<Renderer>& ref : members_)
        if (Renderer* r = ref.get(); r && r->lodGroup_.get() == this) {
            r->lodGroup_ = nullptr;
            r->lodMask_ = 0;
        }
    members_.clear();
}

void LODGroup::Forget(Renderer* renderer) {
    // The levels hold raw pointers, which would dangle once the renderer is gone.
    for (LOD& lod : lods_) std::erase(lod.renderers, renderer);
}

void LODGroup::OnDestroy() {
    Detach();
    lods_.clear();
}

void LODGroup::RecalculateBounds() {
    bool any = false;
    Bounds all;
    for (const Ref<Renderer>& ref : members_)
        if (Renderer* r = ref.get()) {
            const Bounds b = r->bounds();
            if (!any) all = b;
            else all.Encapsulate(b);
            any = true;
        }
    if (!any) return;
    const Vector3 s = all.size();
    const Vector3 scale = transform()->lossyScale();
    const float maxScale = Mathf::Max(Mathf::Abs(scale.x), Mathf::Max(Mathf::Abs(scale.y), Mathf::Abs(scale.z)));
    const float side = Mathf::Max(s.x, Mathf::Max(s.y, s.z));
    // RelativeHeight multiplies by the scale again, so it is divided out here: a side of 6 at
    // scale 2 stores 3.
    size = maxScale > 1e-6f ? side / maxScale : side;
}

float LODGroup::RelativeHeight(const CameraView& view) const {
    const Vector3 scale = transform()->lossyScale();
    const float maxScale = Mathf::Max(Mathf::Abs(scale.x), Mathf::Max(Mathf::Abs(scale.y), Mathf::Abs(scale.z)));
    return view.RelativeHeight(transform()->position(), size * maxScale) * lodBias;
}

int LODGroup::SelectLevel(const CameraView& view) const {
    if (forced_ >= 0) return forced_ < lodCount() ? forced_ : -1;
    if (cachedSerial_ == view.serial && view.serial != 0) return cachedLevel_;
    const float h = RelativeHeight(view);
    int level = -1;
    // With thresholds 0.5 and 0.2, a height of 0.3 gives level 1 and 0.1 gives -1.
    for (int i = 0; i < lodCount(); ++i)
        if (h >= lods_[i].screenRelativeTransitionHeight) {
            level = i;
            break;
        }
    cachedSerial_ = view.serial;
    cachedLevel_ = level;
    return level;
}
