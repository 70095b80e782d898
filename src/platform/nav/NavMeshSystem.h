#pragma once
// NavMeshSystem: the navigation mesh of one scene. Builds it from bake input (or the scene's static
// colliders and off-mesh links), loading it from the cache folder when the same input was baked
// before. Reached with scene.GetSystem<NavMeshSystem>(); NavMesh:: calls use the active scene's.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Scene.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshData.h"

/// How a bake runs (none of this changes the result).
struct NavBakeOptions {
    /// Bake threads; 0 uses every core.
    int threads = 0;
    /// Read and write `<cacheFolder>/navmesh/<hash>.bin`.
    bool useCache = true;
    /// Cache root; empty means Application::cacheFolder().
    std::string cacheFolder;
};

class NavMeshSystem : public SceneSystem {
public:
    enum class Source { None, Baked, Cache };

    explicit NavMeshSystem(Scene& scene);
    ~NavMeshSystem() override;

    /// Replaces the mesh with one for this input: loaded from the cache when a sound file for the
    /// same input and settings exists, baked otherwise (then cached). Logs "navmesh: baked <n> tiles
    /// in <s> s" or "navmesh: loaded from cache". False, with a log line, when no mesh came out
    /// (empty or degenerate input); queries then find nothing.
    bool Build(const NavBuildInput& input);
    bool Build(const NavBuildInput& input, const NavMeshBuildSettings& settings);
    bool Build(const NavBuildInput& input, const NavMeshBuildSettings& settings, const NavBakeOptions& options);

    /// Build from the scene's own content: its enabled static, non-trigger colliders and enabled
    /// OffMeshLink components (call once the scene's objects are active).
    bool BuildFromScene();
    bool BuildFromScene(const NavMeshBuildSettings& settings, const NavBakeOptions& options);

    /// Drops the mesh.
    void Clear();
    bool hasMesh() const { return data_ && !data_->empty(); }
    /// The mesh (empty before a successful Build).
    const NavMeshData& data() const { return *data_; }
    NavMeshData& data() { return *data_; }
    /// Where the last Build's mesh came from, and the cache file it used (empty without cache).
    Source lastSource() const { return lastSource_; }
    const std::string& lastCacheFile() const { return lastCacheFile_; }
    Scene& scene() const { return scene_; }
    /// True the first time it is asked after the mesh was built or cleared, so a query without a
    /// mesh is logged once rather than every frame.
    bool NoteQueryWithoutMesh() {
        const bool first = !warnedMissing_;
        warnedMissing_ = true;
        return first;
    }

    void OnUnload() override { Clear(); }

private:
    Scene& scene_;
    std::unique_ptr<NavMeshData> data_;
    Source lastSource_ = Source::None;
    std::string lastCacheFile_;
    bool warnedMissing_ = false;
};
