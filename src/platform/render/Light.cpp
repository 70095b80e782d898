/*
 * Keeps enabled lights registered with their scene's RenderWorld and finds the one that acts as
 * the sun, preferring the RenderSettings choice over a search of the loaded scenes.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

Light* Light::sun() {
    if (Light* s = RenderSettings::sun(); s && s->isActiveAndEnabled()) return s;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Scene* scene : engine->loadedScenes())
        if (RenderWorld* w = scene->FindSystem<RenderWorld>())
            for (Light* l : w->lights())
                if (l->type == LightType::Directional) return l;
    return nullptr;
}

Vector3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() { RenderWorld::Of(gameObject()).Add(this); }

void Light::OnDisable() {
    if (world_) world_->Remove(this);
}

void Light::OnSceneChanged() {
    if (!world_) return;
    // The light must leave the old world, which world_ still points to, before joining the new
    // one.
    world_->Remove(this);
    RenderWorld::Of(gameObject()).Add(this);
}
