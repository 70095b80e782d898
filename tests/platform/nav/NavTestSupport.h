#pragma once
// Shared pieces of the navigation tests: small scenes built from boxes and planes, and a fixture
// with an engine, a loaded scene and a private cache folder.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavMeshSystem.h"
#include "support/TempDir.h"

namespace navtest {

inline void AddQuad(NavBuildInput& in, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    in.AppendTriangles({a, b, c, d}, {0, 1, 2, 0, 2, 3});
}

/// Horizontal rectangle centred on `center`.
inline void AddPlane(NavBuildInput& in, const Vector3& center, float sizeX, float sizeZ) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    AddQuad(in, center + Vector3(-hx, 0, -hz), center + Vector3(-hx, 0, hz), center + Vector3(hx, 0, hz),
            center + Vector3(hx, 0, -hz));
}

/// Closed axis-aligned box.
inline void AddBox(NavBuildInput& in, const Vector3& center, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    auto v = [&](float sx, float sy, float sz) { return center + Vector3(sx * h.x, sy * h.y, sz * h.z); };
    AddQuad(in, v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1));      // top
    AddQuad(in, v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1));  // bottom
    AddQuad(in, v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1), v(1, -1, -1));  // -z
    AddQuad(in, v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1));      // +z
    AddQuad(in, v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1));  // -x
    AddQuad(in, v(1, -1, -1), v(1, 1, -1), v(1, 1, 1), v(1, -1, 1));      // +x
}

// The common test world: a 40 m square of ground, a wall across its middle (x -1..1, z -10..10,
// 2 m high) and a 3 m high platform without a ramp (x 7..13, z -3..3).
constexpr float kWallHalfLength = 10.0f;
inline const Vector3 kPlatformCenter{10.0f, 1.5f, 0.0f};
inline const Vector3 kPlatformSize{6.0f, 3.0f, 6.0f};
inline const Vector3 kPlatformTop{10.0f, 3.0f, 0.0f};

inline NavBuildInput TestWorld(bool withWall = true, bool withPlatform = true) {
    NavBuildInput in;
    AddPlane(in, Vector3(0, 0, 0), 40.0f, 40.0f);
    if (withWall) AddBox(in, Vector3(0, 1, 0), Vector3(2, 2, kWallHalfLength * 2));
    if (withPlatform) AddBox(in, kPlatformCenter, kPlatformSize);
    return in;
}

/// Small tiles so the little test worlds span several of them.
inline NavMeshBuildSettings TestSettings() {
    NavMeshBuildSettings s;
    s.tileSize = 32;
    return s;
}

class NavFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::RegisterScene(0, "navtest", [](Scene&) {});
        engine_.LoadSceneNow(0);
    }
    Scene& ActiveScene() { return *SceneManager::GetActiveScene(); }
    NavMeshSystem& System() { return ActiveScene().GetSystem<NavMeshSystem>(); }
    NavBakeOptions Options(bool useCache = false, int threads = 2) {
        NavBakeOptions o;
        o.threads = threads;
        o.useCache = useCache;
        o.cacheFolder = cache_.path();
        return o;
    }
    bool BuildWorld(const NavBuildInput& in, bool useCache = false) {
        return System().Build(in, TestSettings(), Options(useCache));
    }

    Engine engine_;
    TempDir cache_;
};

}  // namespace navtest
