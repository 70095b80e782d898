// What a camera decides to draw: frustum, layers, distances, levels of detail, and how renderers
// join and leave their scene's render world.
#include "RenderTestSupport.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/render/Frustum.h"
#include "platform/render/LODGroup.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TerrainRenderer.h"

using namespace rendertest;

namespace {

using CullingTest = RenderTest;

TEST_F(CullingTest, FrustumKeepsBoxesThatTouchTheView) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100.0f;
    const CameraView view = CameraView::From(*cam);
    struct Case {
        const char* what;
        Vector3 centre;
        float size;
        bool visible;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"beyond the far plane", {0, 0, 105}, 1, false},
        {"straddling the far plane", {0, 0, 100}, 4, true},
        {"far to the left", {-40, 0, 10}, 1, false},
        {"poking in from the left", {-11.5f, 0, 10}, 4, true},
        {"above the top edge", {0, 30, 20}, 2, false},
        {"around the camera", {0, 0, 0}, 2, true},
        {"between camera and near plane only", {0, 0, 0.1f}, 0.05f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.frustum.Intersects(Bounds(c.centre, Vector3::one() * c.size)), c.visible) << c.what;
    EXPECT_TRUE(view.frustum.Contains({0, 0, 50}));
    EXPECT_FALSE(view.frustum.Contains({0, 0, 0}));
}

TEST_F(CullingTest, LayersAndDistancesCullBeforeTheFrustum) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->farClipPlane = 1000.0f;
    MeshRenderer* near = MakeCube({0, 0, 20});
    MeshRenderer* far = MakeCube({0, 0, 300});
    MeshRenderer* onLayer9 = MakeCube({0, 0, 50}, 1.0f, 9);
    MeshRenderer* behind = MakeCube({0, 0, -20});

    CameraView view = CameraView::From(*cam);
    EXPECT_EQ(near->Cull(view), CullResult::Visible);
    EXPECT_EQ(far->Cull(view), CullResult::Visible);
    EXPECT_EQ(behind->Cull(view), CullResult::Frustum);

    far->maxDrawDistance = 250.0f;  // to the nearest face: 299.5 m
    EXPECT_EQ(far->Cull(view), CullResult::Distance);
    far->maxDrawDistance = 299.6f;
    EXPECT_EQ(far->Cull(view), CullResult::Visible);

    cam->layerCullDistances[9] = 40.0f;
    view = CameraView::From(*cam);
    EXPECT_EQ(onLayer9->Cull(view), CullResult::Distance);
    EXPECT_EQ(near->Cull(view), CullResult::Visible) << "other layers keep the far plane";

    cam->cullingMask = ~(1u << 9);
    view = CameraView::From(*cam);
    EXPECT_EQ(onLayer9->Cull(view), CullResult::Layer);

    // A culled renderer adds nothing; the counts say why.
    DrawList list;
    RenderWorld::Of(cam->gameObject()).Collect(view, list);
    EXPECT_EQ(list.counts.considered, 4);
    EXPECT_EQ(list.counts.visible, 2);
    EXPECT_EQ(list.counts.culledByLayer, 1);
    EXPECT_EQ(list.counts.culledByFrustum, 1);
    EXPECT_EQ(list.size(), 2);
}

TEST_F(CullingTest, LevelOfDetailFollowsScreenHeight) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->fieldOfView = 60.0f;
    GameObject* tree = GameObject::Create("Tree");
    auto* group = tree->AddComponent<LODGroup>();
    auto add = [&](const char* name) {
        GameObject* go = GameObject::Create(name, tree->transform());
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = MeshBuilder::Cube();
        return r;
    };
    MeshRenderer* detailed = add("LOD0");
    MeshRenderer* coarse = add("LOD1");
    MeshRenderer* shared = add("Trunk");
    group->size = 2.0f;
    group->SetLODs({{0.5f, {detailed, shared}}, {0.1f, {coarse, shared}}});

    // Relative height of a 2 m object: 2 / (2 d tan 30deg) = 1.732 / d.
    struct Case {
        float distance;
        int level;
    };
    const Case cases[] = {{2.0f, 0}, {3.4f, 0}, {3.5f, 1}, {17.0f, 1}, {17.5f, -1}, {500.0f, -1}};
    for (const Case& c : cases) {
        tree->transform()->SetPosition({0, 0, c.distance});
        const CameraView view = CameraView::From(*cam);
        EXPECT_EQ(group->SelectLevel(view), c.level) << "at " << c.distance << " m";
        EXPECT_EQ(detailed->Cull(view) == CullResult::Visible, c.level == 0) << "at " << c.distance << " m";
        EXPECT_EQ(coarse->Cull(view) == CullResult::Visible, c.level == 1) << "at " << c.distance << " m";
        EXPECT_EQ(shared->Cull(view) == CullResult::Visible, c.level >= 0) << "at " << c.distance << " m";
    }

    // The bias keeps detail longer; scaling the object makes it count as bigger.
    tree->transform()->SetPosition({0, 0, 5.0f});
    EXPECT_EQ(group->SelectLevel(CameraView::From(*cam)), 1);
    LODGroup::lodBias = 2.0f;
    EXPECT_EQ(group->SelectLevel(CameraView::From(*cam)), 0);
    LODGroup::lodBias = 1.0f;
    tree->transform()->SetLocalScale({2, 2, 2});
    EXPECT_EQ(group->SelectLevel(CameraView::From(*cam)), 0);

    // A disabled group switches nothing; a destroyed renderer leaves the group.
    tree->transform()->SetLocalScale({1, 1, 1});
    group->SetEnabled(false);
    EXPECT_EQ(detailed->Cull(CameraView::From(*cam)), CullResult::Visible);
    EXPECT_EQ(coarse->Cull(CameraView::From(*cam)), CullResult::Visible);
    group->SetEnabled(true);
    Object::Destroy(coarse->gameObject());
    engine.RunFrame(0.01);
    EXPECT_EQ(group->GetLODs()[1].renderers.size(), 1u);
    group->ForceLOD(1);
    EXPECT_EQ(shared->Cull(CameraView::From(*cam)), CullResult::Visible);
    EXPECT_EQ(detailed->Cull(CameraView::From(*cam)), CullResult::Lod);
}

TEST_F(CullingTest, RenderersJoinAndLeaveTheirScenesWorld) {
    MeshRenderer* a = MakeCube({0, 0, 5});
    MeshRenderer* b = MakeCube({0, 0, 6});
    MeshRenderer* c = MakeCube({0, 0, 7});
    RenderWorld& world = RenderWorld::Of(a->gameObject());
    EXPECT_EQ(world.renderers().size(), 3u);

    b->SetEnabled(false);
    EXPECT_EQ(world.renderers().size(), 2u);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(world.renderers().size(), 1u);
    c->gameObject()->SetActive(true);
    b->SetEnabled(true);
    EXPECT_EQ(world.renderers().size(), 3u);

    Object::Destroy(a->gameObject());
    engine.RunFrame(0.01);
    ASSERT_EQ(world.renderers().size(), 2u);
    for (Renderer* r : world.renderers()) EXPECT_TRUE(r == b || r == c);

    // Kept across scene loads: the renderer moves to the persistent scene's world and survives.
    Object::DontDestroyOnLoad(b->gameObject());
    RenderWorld& persistent = engine.persistentScene()->GetSystem<RenderWorld>();
    EXPECT_EQ(persistent.renderers().size(), 1u);
    EXPECT_EQ(world.renderers().size(), 1u);
    engine.LoadSceneNow(0);
    EXPECT_EQ(persistent.renderers().size(), 1u);
    EXPECT_EQ(persistent.renderers()[0], b);
}

TEST_F(CullingTest, BoundsFollowTheTransformAndTheMesh) {
    MeshRenderer* r = MakeCube({10, 0, 0}, 2.0f);
    EXPECT_EQ(r->bounds().center, Vector3(10, 0, 0));
    EXPECT_EQ(r->bounds().extents, Vector3(1, 1, 1));
    r->transform()->SetEulerAngles({0, 45, 0});
    EXPECT_NEAR(r->bounds().extents.x, std::sqrt(2.0f), 1e-4f);
    r->transform()->SetLocalScale({1, 3, 1});
    EXPECT_NEAR(r->bounds().extents.y, 3.0f, 1e-4f);
    r->mesh->SetVertices({{0, 0, 0}, {0, 10, 0}, {1, 0, 0}});
    EXPECT_NEAR(r->bounds().max().y, 30.0f, 1e-3f);
}

}  // namespace

TEST_F(CullingTest, TerrainSkirtsHangOnlyNextToFinerChunksAndAtTheBorder) {
    // Two 256 m chunks side by side (chunk 0 at x 0..256, chunk 1 at 256..512).
    const int nx = 65, nz = 33;
    std::vector<float> heights(nx * nz);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) heights[z * nx + x] = Mathf::Sin(x * 0.4f) * 3.0f + Mathf::Cos(z * 0.3f) * 2.0f;
    auto* terrain = GameObject::Create("Ground")->AddComponent<TerrainRenderer>();
    terrain->SetHeights(nx, nz, 8.0f, heights);
    ASSERT_EQ(terrain->chunks().size(), 2u);
    auto skirtsOf = [&](size_t chunk, int level, std::initializer_list<int> edges) {
        int n = 0;
        for (int e : edges) n += terrain->skirtTriangles(chunk, level, e);
        return n;
    };
    auto submit = [&](const Vector3& from, const Vector3& at) {
        Camera* cam = MakeCamera(from);
        cam->transform()->LookAt(at);
        cam->farClipPlane = 5000.0f;
        DrawList list;
        terrain->Submit(CameraView::From(*cam), list);
        EXPECT_EQ(list.items().size(), 1u);
        return list.items().empty() ? -1 : list.items()[0].mesh->triangleCount();
    };

    // Both at the same coarse level: their shared edge meets exactly, so only the border skirts.
    const int same = submit({256, 500, -300}, {256, 0, 128});
    ASSERT_EQ(terrain->drawnLevels(), (std::vector<int>{2, 2}));
    EXPECT_EQ(same, terrain->chunkAt(0, 2).triangleCount() + terrain->chunkAt(1, 2).triangleCount() +
                        skirtsOf(0, 2, {0, 1, 2}) + skirtsOf(1, 2, {0, 1, 3}));

    // Standing on chunk 0 (full detail): chunk 1 hangs a skirt on the shared edge too.
    const int mixed = submit({60, 20, 128}, {500, 0, 128});
    ASSERT_EQ(terrain->drawnLevels(), (std::vector<int>{0, 1}));
    EXPECT_EQ(mixed, terrain->chunkAt(0, 0).triangleCount() + terrain->chunkAt(1, 1).triangleCount() +
                         skirtsOf(1, 1, {0, 1, 2, 3}));
    EXPECT_GT(terrain->skirtTriangles(1, 1, 2), 0);
}

TEST_F(CullingTest, TerrainChunksGetCoarserWithDistance) {
    // A 1 km ground of 8 m cells in 32-cell chunks (256 m), flat with one ridge.
    const int n = 129;
    std::vector<float> heights(n * n, 0.0f);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) heights[z * n + x] = (x == 64) ? 12.0f : Mathf::Sin(z * 0.3f) * 2.0f;
    auto* terrain = GameObject::Create("Ground")->AddComponent<TerrainRenderer>();
    terrain->SetHeights(n, n, 8.0f, heights);
    ASSERT_EQ(terrain->chunks().size(), 16u);

    struct Level { float distance; int level; };
    for (Level c : {Level{0, 0}, Level{159, 0}, Level{160, 1}, Level{400, 2}, Level{721, 3}, Level{5000, 3}})
        EXPECT_EQ(terrain->LevelFor(c.distance), c.level) << c.distance;

    // From a corner the near chunk is drawn in full and the far corner's coarsest, all of it as one
    // mesh of exactly the drawn chunks at their levels, nearest first.
    Camera* cam = MakeCamera({10, 50, 10});
    cam->transform()->LookAt(Vector3(600, 0, 600));
    cam->farClipPlane = 3000.0f;
    DrawList list;
    terrain->Submit(CameraView::From(*cam), list);
    ASSERT_EQ(list.items().size(), 1u);
    const Mesh* merged = list.items()[0].mesh;
    const std::vector<int> fromCorner = terrain->drawnLevels();
    ASSERT_EQ(fromCorner.size(), 16u);
    EXPECT_EQ(fromCorner[0], 0);
    EXPECT_EQ(fromCorner[15], 3);
    int surfaces = 0, skirts = 0;
    for (size_t i = 0; i < fromCorner.size(); ++i)
        if (fromCorner[i] >= 0) {
            surfaces += terrain->chunkAt(i, fromCorner[i]).triangleCount();
            for (int edge = 0; edge < 4; ++edge) skirts += terrain->skirtTriangles(i, fromCorner[i], edge);
        }
    EXPECT_GT(merged->triangleCount(), surfaces);
    EXPECT_LT(merged->triangleCount(), surfaces + skirts) << "skirts only where they hide a gap";
    EXPECT_TRUE(merged->Validate());
    const Mesh& nearChunk = terrain->chunkAt(0, 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(merged->vertices()[merged->triangles()[k]], nearChunk.vertices()[nearChunk.triangles()[k]]);
    EXPECT_LT(terrain->chunkAt(15, 3).triangleCount() * 4, nearChunk.triangleCount());

    // From the middle looking along +x the chunks behind are left out. Switching between the two
    // cameras every frame (the sight's near camera does) rebuilds neither merged mesh.
    Camera* middle = MakeCamera({512, 50, 512});
    middle->transform()->LookAt(Vector3(1024, 0, 512));
    middle->farClipPlane = 3000.0f;
    list.Clear();
    terrain->Submit(CameraView::From(*middle), list);
    ASSERT_EQ(list.items().size(), 1u);
    const Mesh* mergedMiddle = list.items()[0].mesh;
    EXPECT_EQ(terrain->drawnLevels()[0], -1) << "the chunk at the origin is behind";
    EXPECT_GE(terrain->drawnLevels()[3], 0);
    const uint32_t versions[2] = {merged->version(), mergedMiddle->version()};
    for (int frame = 0; frame < 3; ++frame)
        for (Camera* c : {cam, middle}) {
            list.Clear();
            terrain->Submit(CameraView::From(*c), list);
            ASSERT_EQ(list.items().size(), 1u);
            EXPECT_EQ(list.items()[0].mesh, c == cam ? merged : mergedMiddle);
        }
    EXPECT_EQ(merged->version(), versions[0]);
    EXPECT_EQ(mergedMiddle->version(), versions[1]);

    // Looking away from the whole ground draws nothing.
    Camera* away = MakeCamera({-100, 50, -100});
    away->transform()->LookAt(Vector3(-600, 50, -600));
    list.Clear();
    terrain->Submit(CameraView::From(*away), list);
    EXPECT_TRUE(list.items().empty());
}

TEST_F(CullingTest, TerrainSurfacesOwnOneVertexPerTriangleAndTileTheirChunk) {
    // 8x8 cells of 2 m, bumpy, at full detail and two coarser levels. Each triangle is drawn flat
    // from its last vertex: that vertex must carry the face's own normal and colour, the winding
    // must keep the face up, and the triangles must tile the chunk once.
    const int n = 9;
    const float cell = 2.0f;
    std::vector<float> heights(n * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) heights[z * n + x] = Mathf::Sin(x * 0.9f) * 1.5f + Mathf::Cos(z * 0.7f) + x * 0.1f;
    auto* terrain = GameObject::Create("Ground")->AddComponent<TerrainRenderer>();
    terrain->colorFunction = [](float height, float steepness) { return Color(height * 0.1f, steepness, 0.25f, 1.0f); };
    terrain->SetHeights(n, n, cell, heights);
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        const Mesh& m = terrain->chunkAt(0, level);
        const int side = (n - 1) >> level;
        ASSERT_EQ(m.triangleCount(), side * side * 2);
        EXPECT_TRUE(m.flatAttributes);
        EXPECT_TRUE(m.Validate());
        EXPECT_LE(m.vertexCount(), m.triangleCount() + side + 1) << "one vertex per triangle and the far column";
        const float cellArea = cell * cell * static_cast<float>(1 << (2 * level));
        float area = 0.0f;
        for (int t = 0; t < m.triangleCount(); ++t) {
            const uint32_t* k = &m.triangles()[static_cast<size_t>(t) * 3];
            const Vector3 a = m.vertices()[k[0]], b = m.vertices()[k[1]], c = m.vertices()[k[2]];
            const Vector3 face = Vector3::Cross(b - a, c - a).normalized();
            ASSERT_GT(face.y, 0.0f) << "triangle " << t << " faces down";
            EXPECT_NEAR(Vector3::Dot(m.normals()[k[2]], face), 1.0f, 1e-5f) << "triangle " << t;
            const Color& col = m.colors()[k[2]];
            EXPECT_NEAR(col.r, (a.y + b.y + c.y) / 3.0f * 0.1f, 1e-5f) << "triangle " << t;
            EXPECT_NEAR(col.g, 1.0f - Mathf::Clamp01(face.y), 1e-5f) << "triangle " << t;
            const float xz = 0.5f * Mathf::Abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
            EXPECT_NEAR(xz, cellArea * 0.5f, 1e-3f) << "triangle " << t << " is not half a cell";
            area += xz;
        }
        EXPECT_NEAR(area, (n - 1) * (n - 1) * cell * cell, 1e-2f);
    }
}

TEST_F(CullingTest, TerrainChunkMeshesAreMadeOnlyWhenACameraNeedsThem) {
    // A 1 km ground of 8 m cells, rolling so that every chunk has its own box.
    const int n = 129;
    std::vector<float> heights(n * n, 0.0f);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) heights[z * n + x] = Mathf::Sin(z * 0.3f) * 2.0f + x * 0.05f;
    auto* terrain = GameObject::Create("Ground")->AddComponent<TerrainRenderer>();
    terrain->SetHeights(n, n, 8.0f, heights);
    EXPECT_EQ(terrain->builtMeshes(), 0) << "a ground nobody draws holds only its heights";
    EXPECT_TRUE(terrain->HasContent());

    // From above a corner looking down at it only chunks near it are in view: only their surfaces
    // at its level (and the skirts it needs) is made.
    Camera* cam = MakeCamera({10, 50, 10});
    cam->transform()->LookAt(Vector3(0, 0, 0));
    cam->farClipPlane = 3000.0f;
    DrawList list;
    terrain->Submit(CameraView::From(*cam), list);
    ASSERT_EQ(list.items().size(), 1u);
    int drawn = 0;
    for (int level : terrain->drawnLevels()) drawn += level >= 0;
    EXPECT_GE(drawn, 1);
    EXPECT_LE(terrain->builtMeshes(), drawn * 5);
    EXPECT_LT(terrain->builtMeshes(), 16);

}
