#pragma once
// DecalSystem: per-scene pool of small textured quads stuck on surfaces (bullet holes, scorch
// marks). When the pool is full the oldest decal makes room.
#include <deque>

#include "platform/core/Scene.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class DrawList;
struct CameraView;

struct Decal {
    Vector3 position;
    Vector3 normal;
    float size = 0.15f;        // metres across
    Color color = Color::white();
    float expiresAt = -1.0f;   // game time; negative: stays until pushed out
    float angle = 0.0f;        // degrees about the normal
};

class DecalSystem : public SceneSystem {
public:
    explicit DecalSystem(Scene& scene);

    /// The pool of the active scene (made on first use); needs an engine with a loaded scene.
    static DecalSystem& Active();

    /// A decal on the surface at `point` facing along `normal`, for `lifetime` seconds (0: until
    /// pushed out by newer ones). A zero normal is refused with a warning.
    void Add(const Vector3& point, const Vector3& normal, float size = 0.15f, const Color& color = Color::white(),
             float lifetime = 0.0f);
    /// Pool size (at least 1; default 128). Shrinking drops the oldest.
    void SetLimit(int limit);
    int limit() const { return limit_; }
    int count() const { return static_cast<int>(decals_.size()); }
    const std::deque<Decal>& decals() const { return decals_; }
    void Clear();

    /// What the decals are drawn with: by default a dark bullet hole, alpha-blended, pulled
    /// towards the camera so that it never fights with the wall.
    MaterialPtr material;
    static MaterialPtr DefaultMaterial();

    /// Expires decals whose lifetime ran out.
    void AfterUpdate(float dt) override;
    /// Adds the decals as one item when they may be in view.
    void Submit(const CameraView& view, DrawList& out);

private:
    void Rebuild();
    std::deque<Decal> decals_;
    int limit_;
    uint32_t placed_ = 0;
    bool dirty_ = true;
    Mesh mesh_;
};
