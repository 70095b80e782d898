#pragma once
// WaterRenderer: the sea, a flat square with animated wave normals. Simple: a tinted surface;
// Reflective: adds the sky's reflection by a Fresnel term and the sun's glint; Refractive: adds a
// tint and opacity that grow with the depth of water in front of the ground below.
#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

enum class WaterQuality { Simple = 0, Reflective = 1, Refractive = 2 };

class WaterRenderer : public Renderer {
public:
    WaterRenderer();

    WaterQuality quality = WaterQuality::Reflective;
    /// Side of the square in metres, centred on the object, at the object's height.
    float size = 4000.0f;
    Color shallowColor{0.16f, 0.55f, 0.62f, 1.0f};
    Color deepColor{0.03f, 0.18f, 0.32f, 1.0f};
    /// Opacity of the simple and reflective surfaces.
    float opacity = 0.85f;
    /// Refractive: how quickly the deep colour takes over, per metre of water.
    float depthFalloff = 0.35f;
    /// Wave slope strength, wavelength in metres and speed in metres per second.
    float waveStrength = 0.25f;
    float waveLength = 6.0f;
    float waveSpeed = 1.2f;

    Bounds bounds() const override;
    void Submit(const CameraView& view, DrawList& out) override;
    /// Sets all qualities at once (the graphics settings do this).
    static void SetQualityForAll(WaterQuality quality);

    void OnEnable() override;

private:
    void SyncMaterial();
    MeshPtr mesh_;
    float builtSize_ = 0.0f;
};
