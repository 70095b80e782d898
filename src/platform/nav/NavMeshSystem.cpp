/*
 * Gives a scene its navigation mesh from bake input, preferring a cached bake over a new one. The
 * shorter overloads all end in the three-argument Build, which clears, tries the cache file for
 * the input, and otherwise bakes and writes that file. A mesh replaces data_ only after its Create
 * succeeded, so data_ is never null and a failed build leaves it empty. A reference taken from
 * data() lasts only until the next Clear or Build.
 */
#include "platform/nav/NavMeshSystem.h"

#include <chrono>
#include <cstdio>
#include <set>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavSceneCollector.h"

NavMeshSystem::NavMeshSystem(Scene& scene) : scene_(scene), data_(std::make_unique<NavMeshData>()) {}
NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::Clear() {
    // A fresh object, so agents holding the old generation notice.
    data_ = std::make_unique<NavMeshData>();
    lastSource_ = Source::None;
    lastCacheFile_.clear();
    // A new mesh state earns a new warning from NoteQueryWithoutMesh.
    warnedMissing_ = false;
}

bool NavMeshSystem::BuildFromScene() { return BuildFromScene(NavMeshBuildSettings{}, NavBakeOptions{}); }

bool NavMeshSystem::BuildFromScene(const NavMeshBuildSettings& settings, const NavBakeOptions& options) {
    NavBuildInput input;
    const int colliders = NavSceneCollector::Collect(scene_, input);
    Debug::Log("navmesh: scene '", scene_.name(), "' gives ", colliders, " static colliders, ", input.triangleCount(),
               " triangles, ", input.links.size(), " off-mesh links");
    return Build(input, settings, options);
}

bool NavMeshSystem::Build(const NavBuildInput& input) { return Build(input, NavMeshBuildSettings{}, NavBakeOptions{}); }

bool NavMeshSystem::Build(const NavBuildInput& input, const NavMeshBuildSettings& settings) {
    return Build(input, settings, NavBakeOptions{});
}

bool NavMeshSystem::Build(const NavBuildInput& input, const NavMeshBuildSettings& settings,
                          const NavBakeOptions& options) {
    // Runs before any check, so each failing return below leaves an empty mesh and Source::None,
    // not the previous mesh.
    Clear();
    const auto started = std::chrono::steady_clock::now();
    if (input.triangleCount() == 0) {
        Debug::LogWarning("navmesh: nothing to bake in scene '", scene_.name(), "': the input has no triangles");
        return false;
    }

    auto fresh = std::make_unique<NavMeshData>();
    uint64_t key = 0;
    std::string file;
    if (options.useCache) {
        // The thread count stays out of the key because it does not change the result.
        key = NavMeshCache::Key(input, settings);
        const std::string root = options.cacheFolder.empty() ? Application::cacheFolder() : options.cacheFolder;
        file = NavMeshCache::FilePath(root, key);
        // A game killed while writing leaves its temporary file behind: sweep once per folder.
        static std::set<std::string> swept;
        // insert().second is true only for a root not seen before in this process; the set is
        // shared by all scenes.
        if (swept.insert(root).second) NavMeshCache::RemoveStaleTemporaries(root);
        NavTileSet cached;
        if (NavMeshCache::Read(file, key, cached) == NavMeshCache::ReadResult::Ok) {
            std::string why;
            if (fresh->Create(cached, &why)) {
                data_ = std::move(fresh);
                lastSource_ = Source::Cache;
                lastCacheFile_ = file;
                Debug::Log("navmesh: loaded from cache");
                return true;
            }
            // Falls through to a bake; the failed Create left fresh empty, so it is reused below.
            Debug::LogWarning("navmesh: cache file ", file, " is damaged (", why, "); it is ignored");
        }
    }

    NavTileSet tiles;
    NavMeshBuilder::Stats stats;
    if (!NavMeshBuilder::Bake(input, settings, options.threads, tiles, &stats)) return false;
    // Counts from before the cache lookup, so a missed lookup is part of the logged time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char secondsText[32];
    std::snprintf(secondsText, sizeof(secondsText), "%.2f", seconds);
    Debug::Log("navmesh: baked ", tiles.tiles.size(), " tiles in ", secondsText, " s");
    // Checked before Create, so a bake without walkable ground gives a warning and no cache file.
    if (tiles.tiles.empty()) {
        Debug::LogWarning("navmesh: the bake of scene '", scene_.name(), "' found no walkable surface");
        return false;
    }
    std::string why;
    if (!fresh->Create(tiles, &why)) {
        Debug::LogError("navmesh: the baked mesh was rejected (", why, ")");
        return false;
    }
    data_ = std::move(fresh);
    lastSource_ = Source::Baked;
    // file and key are set only when the cache is in use. A failed write still returns true, with
    // lastCacheFile_ left empty.
    if (options.useCache && NavMeshCache::Write(file, key, tiles)) lastCacheFile_ = file;
    return true;
}
