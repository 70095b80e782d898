// Procedural meshes, appended meshes, textures and materials.
#include <cstdio>
#include <functional>

#include "RenderTestSupport.h"
#include "platform/render/Material.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SmallMeshBatch.h"
#include "platform/render/Texture.h"
#include "support/TempDir.h"

using namespace rendertest;

namespace {

// Every triangle's winding agrees with its vertices' normals (clockwise seen from the front), and
// normals point away from the centre.
void ExpectOutwardAndConsistent(const Mesh& m, const char* what) {
    // Validity is asserted first because the loops below index the vertices through the triangles.
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(m.Validate()) << what;
    ASSERT_EQ(m.normals().size(), m.vertices().size()) << what;
    // Comparing a normal with the direction from the centre works for convex closed shapes such as
    // those passed here. It would wrongly fail for a flat or hollow mesh.
    for (size_t i = 0; i < m.vertices().size(); ++i)
        EXPECT_GT(Vector3::Dot(m.normals()[i], m.vertices()[i] - m.bounds().center), 0.0f) << what << " vertex " << i;
    for (size_t t = 0; t < m.triangles().size(); t += 3) {
        const uint32_t a = m.triangles()[t], b = m.triangles()[t + 1], c = m.triangles()[t + 2];
        const Vector3 face = Vector3::Cross(m.vertices()[b] - m.vertices()[a], m.vertices()[c] - m.vertices()[a]);
        // A triangle without area has no facing, and the dot product below would be 0 whatever its
        // winding.
        ASSERT_GT(face.magnitude(), 0.0f) << what << ": degenerate triangle " << t / 3;
        // The sum of the three normals stands for the triangle's average direction, so the check
        // suits smooth spheres as well as flat cube faces.
        const Vector3 n = m.normals()[a] + m.normals()[b] + m.normals()[c];
        EXPECT_GT(Vector3::Dot(face, n), 0.0f) << what << ": triangle " << t / 3 << " faces inwards";
    }
}

TEST(MeshBuilderTest, CountsBoundsAndOrientation) {
    struct Case {
        const char* name;
        std::function<MeshPtr()> build;
        int vertices;
        int triangles;
        Vector3 size;
        bool closed;
    };
    // The counts follow from the segments. A sphere of 16 by 8 has 9 rows of 17 vertices, the seam
    // column being doubled, and 2 * 16 * 7 triangles, since the two pole rows have one triangle
    // per segment instead of two. A plane of 4 by 2 cells has 5 * 3 = 15 vertices and 4 * 2 * 2 =
    // 16 triangles.
    const Case cases[] = {
        {"cube", [] { return MeshBuilder::Cube({2, 4, 6}); }, 24, 12, {2, 4, 6}, true},
        {"sphere", [] { return MeshBuilder::Sphere(1.5f, 16, 8); }, 9 * 17, 2 * 16 * 7, {3, 3, 3}, true},
        {"capsule", [] { return MeshBuilder::Capsule(0.5f, 3.0f, 12, 4); }, 10 * 13, 4 * 12 * 4, {1, 3, 1}, true},
        {"cylinder", [] { return MeshBuilder::Cylinder(1.0f, 2.0f, 12); }, 52, 48, {2, 2, 2}, true},
        {"plane", [] { return MeshBuilder::Plane(10, 20, 4, 2); }, 15, 16, {10, 0, 20}, false},
        {"quad", [] { return MeshBuilder::Quad(2, 3); }, 4, 2, {2, 3, 0}, false},
    };
    for (const Case& c : cases) {
        MeshPtr m = c.build();
        EXPECT_EQ(m->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(m->triangleCount(), c.triangles) << c.name;
        EXPECT_LT(Vector3::Distance(m->bounds().size(), c.size), 1e-3f) << c.name;
        // Builders centre their shape on the origin; code that places a shape on the ground has to
        // lift it by half its height.
        EXPECT_LT(m->bounds().center.magnitude(), 1e-4f) << c.name;
        EXPECT_EQ(m->colors().size(), m->vertices().size()) << c.name;
        EXPECT_EQ(m->uv().size(), m->vertices().size()) << c.name;
        // Open shapes are left out: their normals stand at right angles to the line from the
        // centre to a vertex, so the dot product would be 0.
        if (c.closed) ExpectOutwardAndConsistent(*m, c.name);
    }
    // Flat ones face their stated way.
    MeshPtr plane = MeshBuilder::Plane();
    const auto& pv = plane->vertices();
    EXPECT_GT(Vector3::Cross(pv[plane->triangles()[1]] - pv[plane->triangles()[0]],
                             pv[plane->triangles()[2]] - pv[plane->triangles()[0]]).y, 0.0f);
    MeshPtr quad = MeshBuilder::Quad();
    const auto& qv = quad->vertices();
    EXPECT_LT(Vector3::Cross(qv[1] - qv[0], qv[2] - qv[0]).z, 0.0f) << "faces -z";
}

TEST(MeshBuilderTest, BadSegmentCountsAreClampedWithAWarning) {
    LogCapture cap;
    MeshPtr m = MeshBuilder::Sphere(1.0f, 1, 0);
    EXPECT_TRUE(cap.Contains("out of range"));
    // By the same row and column rule, 3 * 4 vertices mean that the request for 1 segment and 0
    // rings was raised to 3 segments and 2 rings.
    EXPECT_EQ(m->vertexCount(), 3 * 4);
    EXPECT_TRUE(m->Validate());
}

TEST(MeshTest, AppendMovesRecoloursAndKeepsIndicesValid) {
    Mesh house("House");
    MeshPtr wall = MeshBuilder::Cube({4, 3, 0.2f});
    MeshPtr roof = MeshBuilder::Cube({4.4f, 0.2f, 4.4f});
    // The wall is 3 high and centred, so lifting it by 1.5 puts its foot at y = 0.
    house.Append(*wall, Matrix4x4::Translate({0, 1.5f, -2}));
    house.Append(*wall, Matrix4x4::Translate({0, 1.5f, 2}));
    house.Append(*wall, Matrix4x4::TRS({2, 1.5f, 0}, Quaternion::Euler(0, 90, 0), Vector3::one()));
    house.Append(*roof, Matrix4x4::Translate({0, 3.1f, 0}), Color::red());
    EXPECT_EQ(house.vertexCount(), 4 * 24);
    EXPECT_EQ(house.triangleCount(), 4 * 12);
    // Appended indices must be shifted by the vertices already present: those of the second wall
    // start at 24, not at 0.
    EXPECT_TRUE(house.Validate());
    // The roof decides the outline: 4.4 wide gives 2.2 to each side, and its centre at 3.1 plus
    // half of 0.2 gives the top at 3.2. The walls' feet give y = 0.
    EXPECT_LT(Vector3::Distance(house.bounds().min(), {-2.2f, 0, -2.2f}), 1e-3f);
    EXPECT_LT(Vector3::Distance(house.bounds().max(), {2.2f, 3.2f, 2.2f}), 1e-3f);
    EXPECT_EQ(house.colors().back(), Color::red());
    EXPECT_EQ(house.colors().front(), Color::white());
    // The turned wall's outward normal turned with it: its +z face now faces -x... or +x.
    const Vector3 n = house.normals()[2 * 24 + 16];  // the fifth face (+z) of the third wall
    EXPECT_NEAR(Mathf::Abs(n.x), 1.0f, 1e-4f);
    // A scaled copy keeps unit normals pointing the right way.
    Mesh squashed;
    // Stretching x by 4 tilts the surface, so a normal stays at right angles to it only if its x
    // part shrinks, and it must then be brought back to length 1. Applying the plain matrix to it
    // would do neither.
    squashed.Append(*MeshBuilder::Sphere(), Matrix4x4::Scale({4, 1, 1}));
    for (const Vector3& v : squashed.normals()) EXPECT_NEAR(v.magnitude(), 1.0f, 1e-4f);
    ExpectOutwardAndConsistent(squashed, "squashed sphere");
}

TEST(MeshTest, ValidateReportsBadGeometry) {
    LogCapture cap;
    Mesh m("Broken");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // One fault at a time, each mended before the next: an index of 5 with only 3 vertices, then 2
    // indices that make no whole triangle, then 1 colour for 3 vertices.
    m.SetTriangles({0, 1, 5});
    EXPECT_FALSE(m.Validate());
    EXPECT_TRUE(cap.Contains("out of range"));
    m.SetTriangles({0, 1});
    EXPECT_FALSE(m.Validate());
    m.SetTriangles({0, 1, 2});
    m.SetColors({Color::red()});
    EXPECT_FALSE(m.Validate());
    // Colours are optional: none at all is valid, but a list of the wrong length is not.
    m.SetColors({});
    EXPECT_TRUE(m.Validate());
    const uint32_t before = m.version();
    m.RecalculateNormals();
    // Changing the mesh must change its version, by which users of the mesh can tell that their
    // copy is stale.
    EXPECT_NE(m.version(), before);
    EXPECT_EQ(m.normals()[0], Vector3(0, 0, 1)) << "clockwise seen from +z: the normal points +z";
}

TEST(TextureTest, PixelsPngRoundTripAndBadInput) {
    LogCapture cap;
    // A 4 by 4 picture needs 64 bytes. With only 10 the texture becomes a single magenta pixel, so
    // it can still be used and the mistake shows on screen.
    Texture bad(4, 4, std::vector<uint8_t>(10));
    EXPECT_EQ(bad.width(), 1);
    EXPECT_EQ(bad.GetPixel(0, 0), Color(1, 0, 1, 1));
    EXPECT_TRUE(cap.Contains("magenta"));
    EXPECT_EQ(Texture::LoadPNG("/nonexistent/picture.png"), nullptr);
    EXPECT_TRUE(cap.Contains("cannot open"));

    TempDir dir;
    const std::string junk = dir.path() + "/junk.png";
    ASSERT_TRUE(Screenshot::WritePng(dir.path() + "/ok.png", 1, 1, {1, 2, 3, 4}));
    { FILE* f = std::fopen(junk.c_str(), "wb"); std::fputs("not a picture", f); std::fclose(f); }
    // A file that is missing and one that is not a picture both give null, and only the log tells
    // them apart.
    EXPECT_EQ(Texture::LoadPNG(junk), nullptr);
    EXPECT_TRUE(cap.Contains("not a readable picture"));

    // 3x2, rows from the top: the top-left pixel stays top-left through a PNG.
    std::vector<uint8_t> px(3 * 2 * 4, 0);
    // Every fourth byte is alpha; it is set to opaque because the pixels are compared with fully
    // opaque colours further down.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    px[0] = 255;                 // top-left red
    // Row 1, column 2 in a width of 3 is pixel 5, so its blue byte is 5 * 4 + 2 = 22.
    px[(1 * 3 + 2) * 4 + 2] = 255;  // bottom-right blue
    // The folder "sub" does not exist yet, so WritePng has to create it.
    const std::string path = dir.path() + "/sub/t.png";
    ASSERT_TRUE(Screenshot::WritePng(path, 3, 2, px));
    TexturePtr t = Texture::LoadPNG(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->GetPixel(0, 0), Color::red());
    EXPECT_EQ(t->GetPixel(2, 1), Color::blue());
    const uint32_t v = t->version();
    t->SetPixel(1, 1, Color::green());
    EXPECT_NE(t->version(), v);
    // The 24 bytes do not match the 16 that 2 by 2 pixels need, so nothing is written and false
    // comes back.
    EXPECT_FALSE(Screenshot::WritePng(path, 2, 2, px));
}

TEST(MaterialTest, PropertiesCopiesAndQueues) {
    Material m(Color::red());
    EXPECT_FALSE(m.HasFloat("_DissolveAmount"));
    // Reading a property that was not set gives 0 or the caller's fallback, so HasFloat is the way
    // to tell unset from zero.
    EXPECT_EQ(m.GetFloat("_DissolveAmount"), 0.0f);
    EXPECT_EQ(m.GetFloat("_Missing", 7.0f), 7.0f);
    m.SetFloat("_DissolveAmount", 0.4f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DissolveAmount"), 0.4f);
    {
        LogCapture cap;
        // A value that is not a number is refused and logged, and the earlier 0.4 stays.
        m.SetFloat("_DissolveAmount", std::nanf(""));
        EXPECT_TRUE(cap.Contains("not a number"));
        EXPECT_FLOAT_EQ(m.GetFloat("_DissolveAmount"), 0.4f);
    }
    // The name "_Color" reaches the color field itself, while other names are kept as separate
    // properties.
    m.SetColor("_Color", Color::blue());
    EXPECT_EQ(m.color, Color::blue());
    m.SetColor("_DeepColor", Color::green());
    EXPECT_EQ(m.GetColor("_DeepColor"), Color::green());

    auto copy = m.Clone();
    // The copy gets its own id, so anything keyed by id treats it as another material; changing
    // its properties leaves the original alone.
    EXPECT_NE(copy->id(), m.id());
    copy->SetFloat("_DissolveAmount", 1.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DissolveAmount"), 0.4f);

    // The queue follows from the mode, 2000 for the default and 3000 for additive, until
    // renderQueue is set; that value then wins whatever the mode.
    EXPECT_EQ(m.queue(), 2000);
    m.mode = MaterialMode::Additive;
    EXPECT_EQ(m.queue(), 3000);
    EXPECT_TRUE(m.transparent());
    EXPECT_FALSE(m.lit());
    m.renderQueue = 2450;
    EXPECT_EQ(m.queue(), 2450);
}

TEST_F(RenderTest, RendererMaterialIsItsOwnCopy) {
    auto shared = std::make_shared<Material>(Color::green());
    MeshRenderer* a = MakeCube({0, 0, 0});
    MeshRenderer* b = MakeCube({0, 0, 0});
    a->sharedMaterial = b->sharedMaterial = shared;
    // Asking for material() makes a private copy for this renderer, so the 0.5 written to it must
    // reach neither the shared material nor the other renderer.
    Material* own = a->material();
    own->SetFloat("_DissolveAmount", 0.5f);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(b->sharedMaterial, shared);
    EXPECT_EQ(shared->GetFloat("_DissolveAmount"), 0.0f);
    // Assigning a shared material again ends the use of the earlier copy, even though it is the
    // same material as before.
    a->sharedMaterial = shared;
    EXPECT_NE(a->material(), shared.get()) << "a new shared material is copied again";
    MeshRenderer* c = MakeCube({0, 0, 0});
    EXPECT_NE(c->material(), nullptr) << "no material yet: a plain one";
}

}  // namespace

TEST(SmallMeshBatchTest, JoinedMeshesSitWhereTheirMatricesPutThemAndLightTheSame) {
    // A stretched, turned cube and a moved sphere become one world-space mesh; the sphere's
    // material differs only in colour, which goes into its vertex colours.
    MaterialPtr skin = std::make_shared<Material>(Color::white());
    MaterialPtr cloth = std::make_shared<Material>(Color(0.5f, 0.25f, 1.0f, 1.0f));
    MeshPtr cube = MeshBuilder::Cube(Vector3::one(), Color::red());
    MeshPtr sphere = MeshBuilder::Sphere(0.5f, 8, 4);
    // A draw item holds plain pointers, so the meshes and materials must outlive it; the shared
    // pointers above see to that.
    DrawItem a{cube.get(), skin.get(), Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 1, 1}), 0, nullptr};
    DrawItem b{sphere.get(), cloth.get(), Matrix4x4::Translate({-5, 0, 0}), 0, nullptr};
    // The list holds the addresses of a and b, so later changes to their matrices are seen by each
    // call that is given this list.
    const std::vector<const DrawItem*> items{&a, &b};
    ASSERT_TRUE(SmallMeshBatch::Mergeable(a));
    ASSERT_TRUE(SmallMeshBatch::Mergeable(b));
    ASSERT_TRUE(SmallMeshBatch::SameLook(*skin, *cloth));

    Mesh joined;
    SmallMeshBatch::Build(items, joined);
    ASSERT_TRUE(joined.Validate());
    ASSERT_EQ(joined.vertexCount(), cube->vertexCount() + sphere->vertexCount());
    ASSERT_EQ(joined.triangleCount(), cube->triangleCount() + sphere->triangleCount());
    // Pieces are joined in list order with their vertices in the original order, so the cube fills
    // the first 24 places and the sphere starts at 24.
    for (int i = 0; i < cube->vertexCount(); ++i) {
        EXPECT_LT(Vector3::Distance(joined.vertices()[i], a.model.MultiplyPoint3x4(cube->vertices()[i])), 1e-5f);
        // The normal points the way the turned face does (the stretch along x does not tilt it).
        const Vector3 turned = Quaternion::Euler(0, 90, 0) * cube->normals()[i];
        EXPECT_GT(Vector3::Dot(joined.normals()[i].normalized(), turned), 0.999f) << i;
        EXPECT_EQ(joined.colors()[i], Color::red());
    }
    const int first = cube->vertexCount();
    EXPECT_EQ(joined.triangles()[cube->triangles().size()], sphere->triangles()[0] + first);
    EXPECT_LT(Vector3::Distance(joined.vertices()[first], sphere->vertices()[0] + Vector3(-5, 0, 0)), 1e-5f);
    EXPECT_EQ(joined.colors()[first], cloth->color) << "a mesh without colours takes its material's";

    // The signature follows what the batch is built from: the same items give the same one, a
    // moved piece, another colour or edited geometry another.
    const uint64_t before = SmallMeshBatch::Signature(items);
    EXPECT_EQ(SmallMeshBatch::Signature(items), before);
    b.model = Matrix4x4::Translate({-5, 0, 0.01f});
    EXPECT_NE(SmallMeshBatch::Signature(items), before);
    // Each change is undone before the next, so that every difference in the signature has a
    // single cause.
    b.model = Matrix4x4::Translate({-5, 0, 0});
    cloth->color = Color::green();
    EXPECT_NE(SmallMeshBatch::Signature(items), before);
    cloth->color = Color(0.5f, 0.25f, 1.0f, 1.0f);
    // No vertex is touched here: the mark alone must change the signature, so geometry is tracked
    // by its version and not by comparing vertices.
    sphere->MarkModified();
    EXPECT_NE(SmallMeshBatch::Signature(items), before);

    // A batch refreshed in place after one piece moved and another changed colour is exactly the
    // batch built anew; unchanged, it is not marked changed (not uploaded again); other meshes or
    // another order need a new build and leave it alone.
    std::vector<SmallMeshBatch::Part> parts;
    // Build notes in parts what each piece was made from. Refresh needs that list together with
    // the same mesh to find which pieces changed.
    Mesh kept;
    SmallMeshBatch::Build(items, kept, parts);
    const uint32_t built = kept.version();
    EXPECT_TRUE(SmallMeshBatch::Refresh(items, kept, parts));
    EXPECT_EQ(kept.version(), built) << "nothing moved";
    // The cube changes by its matrix and the sphere by its material's colour, so both kinds of
    // change go through one Refresh.
    a.model = Matrix4x4::TRS({4, 2, 3}, Quaternion::Euler(30, 90, 0), {2, 1, 1});
    cloth->color = Color(0.1f, 0.9f, 0.3f, 1.0f);
    EXPECT_TRUE(SmallMeshBatch::Refresh(items, kept, parts));
    EXPECT_NE(kept.version(), built);
    Mesh fresh;
    SmallMeshBatch::Build(items, fresh);
    // Compared exactly, without tolerance: a refreshed piece must come from the same arithmetic as
    // a new build, and the bounds must be brought up to date too.
    EXPECT_EQ(kept.vertices(), fresh.vertices());
    EXPECT_EQ(kept.normals(), fresh.normals());
    EXPECT_EQ(kept.colors(), fresh.colors());
    EXPECT_EQ(kept.triangles(), fresh.triangles());
    EXPECT_EQ(kept.bounds().center, fresh.bounds().center);
    EXPECT_EQ(kept.bounds().extents, fresh.bounds().extents);
    const uint32_t refreshed = kept.version();
    // The same two pieces in another order are refused, because each part belongs to a fixed
    // stretch of the joined mesh.
    const std::vector<const DrawItem*> swapped{&b, &a};
    EXPECT_FALSE(SmallMeshBatch::Refresh(swapped, kept, parts));
    sphere->MarkModified();
    EXPECT_FALSE(SmallMeshBatch::Refresh(items, kept, parts)) << "edited geometry";
    EXPECT_FALSE(SmallMeshBatch::Refresh({&a}, kept, parts));
    // After three refusals the version is unchanged, so a caller can go on to a full Build without
    // finding a half-updated mesh.
    EXPECT_EQ(kept.version(), refreshed);
    cloth->color = Color(0.5f, 0.25f, 1.0f, 1.0f);

    // Materials that would draw otherwise than by their colour do not share a batch.
    struct LookCase {
        const char* what;
        std::function<void(Material&)> change;
    };
    const LookCase looks[] = {
        {"unlit", [](Material& m) { m.mode = MaterialMode::Unlit; }},
        {"textured", [](Material& m) { m.mainTexture = Texture::Solid(2, 2, Color::white()); }},
        {"glowing", [](Material& m) { m.emission = Color::red(); }},
        {"faceted", [](Material& m) { m.flatShading = true; }},
        {"two-sided", [](Material& m) { m.doubleSided = true; }},
        {"fogless", [](Material& m) { m.receiveFog = false; }},
        {"offset", [](Material& m) { m.polygonOffset = true; }},
        {"later queue", [](Material& m) { m.renderQueue = 2500; }},
    };
    for (const LookCase& c : looks) {
        // A new material for each case keeps the changes apart. Its grey differs from the white of
        // skin, but colour alone does not prevent sharing, as shown above.
        Material other(Color::gray());
        c.change(other);
        EXPECT_FALSE(SmallMeshBatch::SameLook(*skin, other)) << c.what;
    }

    // Big meshes, dissolving surfaces, water and colours a byte cannot hold keep their own draws.
    MeshPtr big = MeshBuilder::Sphere(0.5f, 32, 16);
    // By the sphere rule this one has 2 * 32 * 15 = 960 triangles; the assertion makes sure that
    // it stays above the limit if the limit is raised.
    ASSERT_GT(big->triangleCount(), SmallMeshBatch::kMaxTriangles);
    MaterialPtr fading = std::make_shared<Material>(Color::white());
    fading->SetFloat("_DissolveAmount", 0.3f);
    MaterialPtr sea = std::make_shared<Material>(Color::blue());
    sea->shader = ShaderKind::Water;
    // A red of 2.0 lies above 1.0, the most a byte per channel can express, so moving it into
    // vertex colours would darken it.
    MaterialPtr bright = std::make_shared<Material>(Color(2.0f, 1.0f, 1.0f, 1.0f));
    // The cube with the plain skin was accepted earlier, so each item here differs from a
    // mergeable one in a single respect, which must be the cause of the refusal.
    for (const DrawItem& item : {DrawItem{big.get(), skin.get(), {}, 0, nullptr}, DrawItem{cube.get(), fading.get(), {}, 0, nullptr},
                                 DrawItem{cube.get(), sea.get(), {}, 0, nullptr}, DrawItem{cube.get(), bright.get(), {}, 0, nullptr}})
        EXPECT_FALSE(SmallMeshBatch::Mergeable(item));
}
