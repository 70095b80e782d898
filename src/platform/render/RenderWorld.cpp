/*
 * Keeps the lists of renderers, cameras and lights of one scene, as plain pointers it does not
 * own. Each listed object points back to its world, and renderers also store their slots, so both
 * sides must change together. In a frame, AfterUpdate steps the simulations, Render clears the old
 * visibility marks, and Collect then runs once per camera to cull, mark and submit. `shown_` holds
 * the renderers marked visible, so clearing need not walk the whole list.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/DecalSystem.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace {
constexpr uint32_t kSeedMultiplier = 2654435761u;
// Culling walks thousands of renderers scattered over the heap, and each one's test waits on
// loads of the renderer, its object (the layer) and its transform (the bounds' version): the
// renderers this far ahead are fetched early, and the objects of those half as far ahead.
constexpr size_t kPrefetchAhead = 16;

// Read access, kept in cache as long as possible. A prefetch is only a hint and does not fault, so
// reaching past an object's end does no harm.
void Prefetch(const void* p) { __builtin_prefetch(p, 0, 3); }
}

RenderWorld::RenderWorld(Scene& scene) : scene_(scene) {}

RenderWorld::~RenderWorld() {
    // Whatever is still listed (a fallback: objects normally go before their scene) forgets us.
    for (Renderer* r : renderers_) {
        r->world_ = nullptr;
        r->slot_ = -1;
    }
    for (Camera* c : cameras_) c->world_ = nullptr;
    for (Light* l : lights_) l->world_ = nullptr;
}

RenderWorld& RenderWorld::Of(GameObject* go) { return go->scene()->GetSystem<RenderWorld>(); }

void RenderWorld::Add(Renderer* r) {
    if (r->world_ == this) return;
    // Leaving the old world first keeps a renderer from being listed, and drawn, by two worlds.
    if (r->world_) r->world_->Remove(r);
    r->world_ = this;
    r->slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
    if (r->stepsEveryFrame()) {
        r->stepSlot_ = static_cast<int>(stepped_.size());
        stepped_.push_back(r);
    }
}

// Fills the gap with the last entry instead of shifting the rest: removing B from [A, B, C] gives
// [A, C], with C now in slot 1. List order is therefore not kept. If `r` is itself last, it is
// written over itself, and its slot is reset at the end.
void RenderWorld::Remove(Renderer* r) {
    if (r->world_ != this || r->slot_ < 0) return;
    const int slot = r->slot_;
    Renderer* last = renderers_.back();
    renderers_[slot] = last;
    last->slot_ = slot;
    renderers_.pop_back();
    if (r->stepSlot_ >= 0) {
        Renderer* lastStepped = stepped_.back();
        stepped_[r->stepSlot_] = lastStepped;
        lastStepped->stepSlot_ = r->stepSlot_;
        stepped_.pop_back();
        r->stepSlot_ = -1;
    }
    if (r->visible_) {
        // Otherwise the next Render would call SetVisible through a pointer to a renderer that has
        // left.
        std::erase(shown_, r);
        r->visible_ = false;
    }
    r->world_ = nullptr;
    r->slot_ = -1;
}

void RenderWorld::Add(Camera* c) {
    if (c->world_ == this) return;
    if (c->world_) c->world_->Remove(c);
    c->world_ = this;
    cameras_.push_back(c);
}

void RenderWorld::Remove(Camera* c) {
    if (c->world_ != this) return;
    std::erase(cameras_, c);
    c->world_ = nullptr;
}

void RenderWorld::Add(Light* l) {
    if (l->world_ == this) return;
    if (l->world_) l->world_->Remove(l);
    l->world_ = this;
    lights_.push_back(l);
}

void RenderWorld::Remove(Light* l) {
    if (l->world_ != this) return;
    std::erase(lights_, l);
    l->world_ = nullptr;
}

void RenderWorld::Collect(const CameraView& view, DrawList& out) {
    const size_t count = renderers_.size();
    for (size_t i = 0; i < count; ++i) {
        // At i = 0 this fetches renderer 16, while the block below fetches the object and
        // transform of renderer 8. Finding those two reads renderer 8 itself, which by then was
        // usually fetched eight rounds earlier.
        if (i + kPrefetchAhead < count) {
            const auto* ahead = reinterpret_cast<const char*>(renderers_[i + kPrefetchAhead]);
            Prefetch(ahead);
            Prefetch(ahead + 64);
            Prefetch(ahead + 128);
            Prefetch(ahead + 192);
        }
        if (i + kPrefetchAhead / 2 < count) {
            const Renderer* near = renderers_[i + kPrefetchAhead / 2];
            Prefetch(near->gameObject());
            Prefetch(reinterpret_cast<const char*>(near->gameObject()) + 64);
            Prefetch(near->transform());
            Prefetch(reinterpret_cast<const char*>(near->transform()) + 64);
            Prefetch(reinterpret_cast<const char*>(near->transform()) + 128);
        }
        Renderer* r = renderers_[i];
        ++out.counts.considered;
        switch (r->Cull(view)) {
            case CullResult::Visible:
                ++out.counts.visible;
                // Tested before SetVisible, so a renderer seen by several cameras is listed once.
                if (!r->visible_) shown_.push_back(r);
                r->SetVisible(true);
                r->Submit(view, out);
                break;
            case CullResult::Layer: ++out.counts.culledByLayer; break;
            case CullResult::Distance: ++out.counts.culledByDistance; break;
            case CullResult::Lod: ++out.counts.culledByLod; break;
            case CullResult::Frustum: ++out.counts.culledByFrustum; break;
            case CullResult::Empty: break;
        }
    }
    // Decals are submitted by their own system, outside the renderer list and its counts.
    if (DecalSystem* decals = scene_.FindSystem<DecalSystem>()) decals->Submit(view, out);
}

// Depends only on the number of earlier calls and the scene's build index, so the same call order
// gives the same seeds. With the counter at 1 and build index 0, the result is 2654435761 ^ 1 =
// 2654435760.
uint32_t RenderWorld::NextSeed() {
    ++seedCounter_;
    return (seedCounter_ * kSeedMultiplier) ^ static_cast<uint32_t>(scene_.buildIndex() + 1);
}

void RenderWorld::AfterUpdate(float dt) {
    // By index: a simulation step never adds or removes renderers, but stay safe if one does.
    for (size_t i = 0; i < stepped_.size(); ++i) stepped_[i]->Simulate(dt);
}

void RenderWorld::Render() {
    // The camera pass of this frame comes after this; last frame's marks are cleared first.
    for (Renderer* r : shown_) r->SetVisible(false);
    shown_.clear();
    // Runs after the marks are cleared and before any camera culls this frame.
    for (size_t i = 0; i < stepped_.size(); ++i) stepped_[i]->LateSample();
}

// Clears the back pointers as well as the lists, so a later Remove for one of these objects
// returns at once instead of indexing an empty list.
void RenderWorld::OnUnload() {
    for (Renderer* r : renderers_) {
        r->world_ = nullptr;
        r->slot_ = -1;
        r->stepSlot_ = -1;
    }
    renderers_.clear();
    stepped_.clear();
    shown_.clear();
    for (Camera* c : cameras_) c->world_ = nullptr;
    cameras_.clear();
    for (Light* l : lights_) l->world_ = nullptr;
    lights_.clear();
}
