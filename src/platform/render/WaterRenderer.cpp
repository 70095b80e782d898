/*
 * Draws water as a flat square whose look comes from material parameters. Submit first runs
 * SyncMaterial, which rebuilds the plane if the size changed and copies the public fields into the
 * material, so a changed field shows at the next submit without further calls.
 */
#include "platform/render/WaterRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr int kSegments = 8;  // enough for fog and precision; waves live in the normals
constexpr int kWaterQueue = 2900;
}  // namespace

WaterRenderer::WaterRenderer() {
    // Each renderer makes its own material because SyncMaterial writes this object's settings into
    // it; with a shared one, the last to sync would win.
    sharedMaterial = std::make_shared<Material>(Color::white(), MaterialMode::Transparent);
    sharedMaterial->name = "Water";
    sharedMaterial->shader = ShaderKind::Water;
    sharedMaterial->renderQueue = kWaterQueue;
    sharedMaterial->doubleSided = true;
}

void WaterRenderer::OnEnable() {
    Renderer::OnEnable();
    SyncMaterial();
}

void WaterRenderer::SyncMaterial() {
    if (!mesh_ || builtSize_ != size) {
        mesh_ = MeshBuilder::Plane(size, size, kSegments, kSegments);
        builtSize_ = size;
    }
    Material* m = sharedMaterial.get();
    if (!m) {
        sharedMaterial = std::make_shared<Material>(Color::white(), MaterialMode::Transparent);
        m = sharedMaterial.get();
    }
    m->shader = ShaderKind::Water;
    m->color = shallowColor;
    m->SetColor("_DeepColor", deepColor);
    m->SetFloat("_Quality", static_cast<float>(quality));
    m->SetFloat("_Opacity", opacity);
    m->SetFloat("_DepthFalloff", depthFalloff);
    m->SetFloat("_WaveStrength", waveStrength);
    m->SetFloat("_WaveLength", waveLength);
    m->SetFloat("_WaveSpeed", waveSpeed);
}

Bounds WaterRenderer::bounds() const {
    const Bounds local(Vector3::zero(), {size, 0.5f, size});
    return MeshRenderer::TransformBounds(local, transform()->localToWorldMatrix());
}

void WaterRenderer::Submit(const CameraView& view, DrawList& out) {
    SyncMaterial();
    // The distance passed is the camera's height above or below the surface, not the distance to
    // the centre. A camera 10 m up and 1500 m from the centre gives 10.
    out.Add(mesh_.get(), sharedMaterial.get(), transform()->localToWorldMatrix(),
            Mathf::Abs(view.position.y - transform()->position().y), this);
}

void WaterRenderer::SetQualityForAll(WaterQuality q) {
    if (!Engine::TryCurrent()) return;
    // Only renderers that exist now are changed, and their materials follow at the next
    // SyncMaterial.
    for (WaterRenderer* w : Object::FindObjectsOfType<WaterRenderer>(true)) w->quality = q;
}
