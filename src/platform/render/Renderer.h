#pragma once
// Renderer: base of the components that draw something (meshes, terrain, water, particles, trails,
// lines). Enabled renderers are listed by their scene's RenderWorld; every camera culls them by
// layer, distance, level of detail and frustum and asks the survivors for draw items.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Geometry.h"
#include "platform/render/Material.h"

class DrawList;
class LODGroup;
class RenderWorld;
struct CameraView;

enum class CullResult { Visible, Layer, Distance, Lod, Frustum, Empty };

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    /// The material drawn with; shared with whoever else holds it. Null draws in plain white.
    MaterialPtr sharedMaterial;
    /// This renderer's own material: on first use (or after sharedMaterial was replaced) a copy of
    /// the shared one is made and put in its place, so changes touch this renderer only.
    Material* material();
    /// Beyond this many metres (to the nearest point of the bounds) the renderer is not drawn;
    /// 0 means no limit of its own.
    float maxDrawDistance = 0.0f;

    /// World-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;
    /// False when there is nothing to draw (no mesh, no particles...); cameras skip it then.
    virtual bool HasContent() const { return true; }
    /// Whether the last camera pass drew it (always false headless).
    bool isVisible() const { return visible_; }
    /// The decision a camera makes about this renderer, in this order: layer, own or per-layer
    /// distance, level of detail, frustum.
    CullResult Cull(const CameraView& view) const;
    /// The level-of-detail group that switches this renderer, or null.
    LODGroup* lodGroup() const { return lodGroup_.get(); }

    // ---- used by the render world ----
    /// Adds what to draw for a camera that did not cull the renderer.
    virtual void Submit(const CameraView& view, DrawList& out) = 0;
    /// Once per frame after the Update hooks (particle simulation); runs headless too.
    virtual void Simulate(float /*dt*/) {}
    /// Once per frame after LateUpdate (trails sample their object's position); runs headless too.
    virtual void LateSample() {}
    /// True for renderers with per-frame work (Simulate/LateSample); only those are stepped.
    virtual bool stepsEveryFrame() const { return false; }
    void SetVisible(bool visible) { visible_ = visible; }

    /// Registration with the scene's render world; subclasses that override these call them.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnSceneChanged() override;

protected:
    /// The material to draw with: sharedMaterial, else a plain white one.
    const Material* DrawMaterial() const;

private:
    friend class RenderWorld;
    friend class LODGroup;
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
    int stepSlot_ = -1;  // index in the render world's list of stepped renderers
    Material* ownCopy_ = nullptr;
    Ref<LODGroup> lodGroup_;
    uint32_t lodMask_ = 0;  // bit i: drawn at level i
    bool visible_ = false;
};
