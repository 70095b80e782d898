/*
 * Keeps a renderer listed in the render world of its scene while it is enabled, and decides for
 * each camera whether it is drawn. Culling and DrawMaterial leave the renderer unchanged;
 * material() may replace sharedMaterial with a private copy.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/LODGroup.h"
#include "platform/render/RenderWorld.h"

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Material* Renderer::material() {
    if (!sharedMaterial) {
        sharedMaterial = std::make_shared<Material>();
        ownCopy_ = sharedMaterial.get();
    } else if (sharedMaterial.get() != ownCopy_) {
        // ownCopy_ marks the material made here, so repeated calls return it without cloning;
        // assigning another sharedMaterial breaks the match and leads to one new clone.
        sharedMaterial = sharedMaterial->Clone();
        ownCopy_ = sharedMaterial.get();
    }
    return sharedMaterial.get();
}

const Material* Renderer::DrawMaterial() const {
    static const Material plain;
    return sharedMaterial ? sharedMaterial.get() : &plain;
}

CullResult Renderer::Cull(const CameraView& view) const {
    if (!HasContent()) return CullResult::Empty;
    const int layer = gameObject()->layer() & 31;
    if (!(view.cullingMask & (1u << layer))) return CullResult::Layer;
    const Bounds box = bounds();
    const float distance = std::sqrt(box.SqrDistance(view.position));
    const float layerLimit = view.layerCullDistances[layer];
    if ((maxDrawDistance > 0.0f && distance > maxDrawDistance) || (layerLimit > 0.0f && distance > layerLimit))
        return CullResult::Distance;
    if (LODGroup* group = lodGroup_.get(); group && group->isActiveAndEnabled()) {
        const int level = group->SelectLevel(view);
        // Bit i of the mask stands for level i: mask 3 passes levels 0 and 1, while level 2 or a
        // negative level culls.
        if (level < 0 || !(lodMask_ & (1u << level))) return CullResult::Lod;
    }
    if (!view.frustum.Intersects(box)) return CullResult::Frustum;
    return CullResult::Visible;
}

void Renderer::OnEnable() { RenderWorld::Of(gameObject()).Add(this); }

void Renderer::OnDisable() {
    if (world_) world_->Remove(this);
    visible_ = false;
}

void Renderer::OnDestroy() {
    if (LODGroup* group = lodGroup_.get()) group->Forget(this);
}

void Renderer::OnSceneChanged() {
    if (!world_) return;
    world_->Remove(this);
    RenderWorld::Of(gameObject()).Add(this);
}
