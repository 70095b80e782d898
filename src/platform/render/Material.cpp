/*
 * Holds surface settings as plain fields plus two maps of named floats and colours. Each
 * constructed material draws its own id from an atomic counter, and copying carries over the
 * settings but not the id, so a copy stays distinct from its source.
 */
#include "platform/render/Material.h"

#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace {
constexpr int kOpaqueQueue = 2000;
constexpr int kTransparentQueue = 3000;
std::atomic<uint64_t> gNextMaterialId{1};
}  // namespace

Material::Material(const Color& c, MaterialMode m) : mode(m), color(c), id_(gNextMaterialId++) {}

// Written out by hand so that id_ can be new; a field added to the class must be listed here and
// in operator=.
Material::Material(const Material& o)
    : name(o.name), mode(o.mode), shader(o.shader), color(o.color), mainTexture(o.mainTexture),
      mainTextureScale(o.mainTextureScale), mainTextureOffset(o.mainTextureOffset), emission(o.emission),
      dissolveEdgeColor(o.dissolveEdgeColor), flatShading(o.flatShading), doubleSided(o.doubleSided),
      receiveFog(o.receiveFog), polygonOffset(o.polygonOffset), renderQueue(o.renderQueue), floats_(o.floats_),
      colors_(o.colors_), id_(gNextMaterialId++) {}

// The target takes the other material's settings but remains the same material, so its id stays.
Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    const uint64_t keep = id_;
    name = o.name;
    mode = o.mode;
    shader = o.shader;
    color = o.color;
    mainTexture = o.mainTexture;
    mainTextureScale = o.mainTextureScale;
    mainTextureOffset = o.mainTextureOffset;
    emission = o.emission;
    dissolveEdgeColor = o.dissolveEdgeColor;
    flatShading = o.flatShading;
    doubleSided = o.doubleSided;
    receiveFog = o.receiveFog;
    polygonOffset = o.polygonOffset;
    renderQueue = o.renderQueue;
    floats_ = o.floats_;
    colors_ = o.colors_;
    id_ = keep;
    return *this;
}

int Material::queue() const {
    // Zero counts as an override too. A transparent material with renderQueue 2500 returns 2500,
    // and with -1 it returns 3000.
    if (renderQueue >= 0) return renderQueue;
    return transparent() ? kTransparentQueue : kOpaqueQueue;
}

bool Material::transparent() const {
    return mode == MaterialMode::Transparent || mode == MaterialMode::TransparentUnlit ||
           mode == MaterialMode::Additive;
}

void Material::SetFloat(const std::string& property, float value) {
    // NaN and infinities are refused, and the property keeps its earlier value.
    if (!std::isfinite(value)) {
        Debug::LogWarning("Material '", name, "': ", property, " = ", value, " is not a number; ignored");
        return;
    }
    floats_[property] = value;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    // Uses find because operator[] would insert a missing property, and HasFloat would then report
    // it.
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

void Material::SetColor(const std::string& property, const Color& value) {
    // This name stands for the color field and never enters the map, so the two cannot disagree.
    if (property == "_Color") color = value;
    else colors_[property] = value;
}

Color Material::GetColor(const std::string& property, const Color& fallback) const {
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

bool Material::HasFloat(const std::string& property) const { return floats_.count(property) != 0; }

// Goes through the copy constructor, so the clone has a new id.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }
