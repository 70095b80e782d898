#pragma once
// RenderWorld: per-scene list of the enabled cameras, renderers and lights, and the CPU side of
// drawing: culling for a camera, particle simulation and trail sampling (headless runs too).
#include <cstdint>
#include <vector>

#include "platform/core/Scene.h"

class Camera;
class DrawList;
class GameObject;
class Light;
class Renderer;
struct CameraView;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene);
    ~RenderWorld() override;

    /// The world of the object's scene (made on first use).
    static RenderWorld& Of(GameObject* go);

    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Light* light);
    void Remove(Light* light);

    /// Enabled renderers in the order they were enabled (removal moves the last one into the gap).
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    /// Enabled cameras and lights in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }

    /// Culls every renderer (and the scene's decals) for the view and adds the survivors' items.
    void Collect(const CameraView& view, DrawList& out);
    /// Seeds for the scene's particle systems: the same sequence on every run of the scene.
    uint32_t NextSeed();

    void AfterUpdate(float dt) override;
    void Render() override;
    void OnUnload() override;
    /// After the other systems, so that emitters moved by animation are where they will be drawn.
    int order() const override { return 100; }

private:
    Scene& scene_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> stepped_;  // particles and trails: the ones with per-frame work
    std::vector<Renderer*> shown_;    // marked visible by the last camera pass
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    uint32_t seedCounter_ = 0;
};
