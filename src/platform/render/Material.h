#pragma once
// Material: how a surface is drawn: colour, texture with tiling and offset, lighting and blending
// mode, and named float properties (such as "_DissolveAmount").
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

enum class MaterialMode {
    Shaded,            // opaque, lit by the sun, the ambient light and point lights
    Unlit,             // opaque, colour as is
    Transparent,       // alpha-blended and lit, drawn after opaque surfaces, back to front
    TransparentUnlit,  // alpha-blended, colour as is
    Additive,          // adds its colour (fire, sparks, muzzle flashes)
};

/// Which program draws the material (the water has its own).
enum class ShaderKind { Standard, Water };

class Material {
public:
    explicit Material(const Color& color = Color::white(), MaterialMode mode = MaterialMode::Shaded);
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;
    MaterialMode mode = MaterialMode::Shaded;
    ShaderKind shader = ShaderKind::Standard;
    /// Multiplies the texture and the mesh's vertex colours; alpha is used by the transparent modes.
    Color color = Color::white();
    /// Null draws as white.
    TexturePtr mainTexture;
    /// Texture coordinates are uv * mainTextureScale + mainTextureOffset.
    Vector2 mainTextureScale{1.0f, 1.0f};
    Vector2 mainTextureOffset{0.0f, 0.0f};
    /// Light added regardless of lighting (glowing parts).
    Color emission = Color::black();
    /// Colour of the glowing rim where a dissolving surface is cut away.
    Color dissolveEdgeColor{1.0f, 0.55f, 0.1f, 1.0f};
    /// One normal per triangle, from the surface itself (the faceted low-poly look).
    bool flatShading = false;
    /// Both sides of each triangle are drawn.
    bool doubleSided = false;
    /// Whether the scene's fog applies.
    bool receiveFog = true;
    /// Pulls the surface slightly towards the camera (decals on walls).
    bool polygonOffset = false;
    /// Draw order: lower first. -1 picks by mode: 2000 opaque, 3000 transparent.
    int renderQueue = -1;

    int queue() const;
    bool transparent() const;
    bool lit() const { return mode == MaterialMode::Shaded || mode == MaterialMode::Transparent; }

    /// Named float properties. Known names: "_DissolveAmount" (0 whole .. 1 gone; fragments whose
    /// noise value is below it are cut away), "_DissolveEdgeWidth" (default 0.05),
    /// "_DissolveScale" (noise cells per metre, default 4).
    void SetFloat(const std::string& property, float value);
    /// The property's value, or `fallback` when it was never set.
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    bool HasFloat(const std::string& property) const;
    const std::map<std::string, float>& floats() const { return floats_; }
    /// Named colour properties ("_Color" is the main colour itself).
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property, const Color& fallback = Color::white()) const;

    /// A copy with its own identity (what Renderer::material() makes per renderer).
    std::shared_ptr<Material> Clone() const;
    /// Unique for the life of the process (draws are grouped by it).
    uint64_t id() const { return id_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;
