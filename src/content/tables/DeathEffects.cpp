/*
 * Turns a fixed table of looks into shared dissolve materials, built on the first call and kept
 * for the program's life. The position in the table decides the save identifier, so new effects
 * belong at its end.
 */
#include "content/tables/DeathEffects.h"

namespace content {

namespace {
struct EffectLook {
    const char* name;
    Color rim;
    float edgeWidth;
    float scale;  // noise cells per metre
};

// Fire, ice, poison, gold, void, electric.
constexpr EffectLook kEffects[] = {
    {"DeathFire", {1.0f, 0.45f, 0.05f, 1.0f}, 0.08f, 4.0f},
    {"DeathIce", {0.5f, 0.85f, 1.0f, 1.0f}, 0.06f, 6.0f},
    {"DeathPoison", {0.35f, 1.0f, 0.2f, 1.0f}, 0.07f, 3.0f},
    {"DeathGold", {1.0f, 0.85f, 0.2f, 1.0f}, 0.05f, 8.0f},
    {"DeathVoid", {0.6f, 0.1f, 1.0f, 1.0f}, 0.1f, 2.5f},
    {"DeathSpark", {0.9f, 0.95f, 1.0f, 1.0f}, 0.04f, 10.0f},
};
}  // namespace

const std::vector<MaterialPtr>& DeathEffectMaterials() {
    static const std::vector<MaterialPtr> list = [] {
        // The null entry takes index 0 and shifts the table by one: DeathFire is 1. Callers must
        // handle the null.
        std::vector<MaterialPtr> out{nullptr};
        for (const EffectLook& e : kEffects) {
            auto m = std::make_shared<Material>(Color::white());
            m->name = e.name;
            m->dissolveEdgeColor = e.rim;
            // Starts undissolved.
            m->SetFloat("_DissolveAmount", 0.0f);
            m->SetFloat("_DissolveEdgeWidth", e.edgeWidth);
            m->SetFloat("_DissolveScale", e.scale);
            out.push_back(std::move(m));
        }
        return out;
    }();
    return list;
}

}  // namespace content
