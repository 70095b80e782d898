#pragma once
// RenderModule: the engine module that draws each frame while a window runs: every camera in depth
// order (cull, draw, screen effects), then the interface passes, then the overlay hooks, then
// pending screenshots.
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/PostEffects.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/SpriteBatch.h"

class GpuDevice;

class RenderModule : public EngineModule {
public:
    explicit RenderModule(GpuDevice& device);
    void Render() override;
    /// After the other modules' render hooks.
    int order() const override { return 1000; }

private:
    GpuDevice& device_;
    SceneDrawer scene_;
    PostEffects post_;
    SpriteBatch overlay_;
    DrawList list_;
};
