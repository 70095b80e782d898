/*
 * Draws one camera's view of a DrawList with OpenGL. Draw picks the target, gathers lights,
 * clears, sorts the items, uploads one matrix per item and then runs the passes: opaque, outlines,
 * sky, transparent, debug lines. An item's position in opaque_ followed by transparent_ is also
 * its matrix number, so neither list may be reordered after the upload. StandardFor and WaterFor
 * choose a program per material, and Program fills in its per-camera uniforms on first use,
 * reading lighting_, which is set only while the passes run.
 */
#include "platform/render/SceneDrawer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SmallMeshBatch.h"

namespace {
constexpr int kMaxPointLights = 4;
constexpr float kMaxOutlineWidth = 32.0f;  // pixels
constexpr float kDefaultDissolveEdge = 0.05f;
constexpr float kDefaultDissolveScale = 4.0f;
constexpr float kPolygonOffsetFactor = -1.0f;
constexpr float kPolygonOffsetUnits = -2.0f;
// Water properties a material may lack (WaterRenderer always sets them).
constexpr float kWaterOpacity = 0.85f;
constexpr float kWaterDepthFalloff = 0.35f;
constexpr float kWaveStrength = 0.25f;
constexpr float kWaveLength = 6.0f;
constexpr float kWaveSpeed = 1.2f;

// Sixteen bytes without padding: the position takes bytes 0 to 11 and the colour starts at byte
// 12, the offset the constructor gives to attribute 2. Changing a field means changing those
// pointers as well.
struct LineVertex {
    float x, y, z;
    uint8_t r, g, b, a;
};

void Vec3(int loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void Rgb(int loc, const Color& c, float scale = 1.0f) {
    if (loc >= 0) glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}
void Int(int loc, int v) {
    if (loc >= 0) glUniform1i(loc, v);
}
void Float(int loc, float v) {
    if (loc >= 0) glUniform1f(loc, v);
}
}  // namespace

// The lights of one camera pass in the layout the uniforms take: four floats per point light
// (position, then range) and three for its colour, already multiplied by intensity. Light 2 thus
// starts at pointPos[8] and pointColor[6]. Only the first pointCount entries count; a black
// lightColor stands for no sun.
struct SceneDrawer::Lighting {
    Vector3 lightDir{0.0f, -1.0f, 0.0f};  // the way the sun's light travels
    Color lightColor = Color::black();
    int pointCount = 0;
    float pointPos[kMaxPointLights * 4] = {};
    float pointColor[kMaxPointLights * 3] = {};
};

// Needs a current GL context, as does the destructor. The vertex array remembers lineBuffer_ as
// the source of both attributes, so DrawLines only refills that buffer and does not set the
// pointers again.
SceneDrawer::SceneDrawer(GpuDevice& device) : device_(device) {
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineBuffer_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex), reinterpret_cast<void*>(12));
    glBindVertexArray(0);
}

SceneDrawer::~SceneDrawer() {
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineBuffer_);
}

// Fills the uniforms that are the same for every item of a camera pass. The program object keeps
// uniform values across switches to other programs, so Program calls this once per program and
// pass; DrawSky calls it directly.
void SceneDrawer::SetFrameUniforms(ShaderProgram& p, const CameraView& view, const Lighting& light) {
    p.Use();
    if (int loc = p.Uniform("u_viewProj"); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, view.viewProjection.m);
    Vec3(p.Uniform("u_cameraPos"), view.position);
    Vec3(p.Uniform("u_lightDir"), light.lightDir);
    Rgb(p.Uniform("u_lightColor"), light.lightColor);
    Rgb(p.Uniform("u_ambient"), RenderSettings::ambientLight);
    Int(p.Uniform("u_pointCount"), light.pointCount);
    if (light.pointCount > 0) {
        if (int loc = p.Uniform("u_pointPos"); loc >= 0) glUniform4fv(loc, light.pointCount, light.pointPos);
        if (int loc = p.Uniform("u_pointColor"); loc >= 0) glUniform3fv(loc, light.pointCount, light.pointColor);
    }
    int fogMode = 0;
    if (RenderSettings::fog) fogMode = 1 + static_cast<int>(RenderSettings::fogMode);
    Int(p.Uniform("u_fogMode"), fogMode);
    if (int loc = p.Uniform("u_fogParams"); loc >= 0)
        glUniform3f(loc, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);
    Rgb(p.Uniform("u_fogColor"), RenderSettings::fogColor);
    Rgb(p.Uniform("u_skyTop"), RenderSettings::skyTopColor);
    Rgb(p.Uniform("u_skyHorizon"), RenderSettings::skyHorizonColor);
    Rgb(p.Uniform("u_skyGround"), RenderSettings::skyGroundColor);
    Vec3(p.Uniform("u_sunDir"), -light.lightDir);
    Rgb(p.Uniform("u_sunColor"), light.lightColor);
    const float sunCos = RenderSettings::sunSize > 0.0f && light.lightColor != Color::black()
                             ? Mathf::Cos(RenderSettings::sunSize * Mathf::Deg2Rad)
                             : 2.0f;
    Float(p.Uniform("u_sunCos"), sunCos);
    Int(p.Uniform("u_texture"), 0);
    Int(p.Uniform("u_sceneDepth"), 1);
}

// Sets each state it handles in both directions, since the previous material may have left the
// opposite value behind. The depth test itself stays as the pass set it.
void SceneDrawer::SetMaterialState(const Material& m) {
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    if (m.polygonOffset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kPolygonOffsetFactor, kPolygonOffsetUnits);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    switch (m.mode) {
        case MaterialMode::Shaded:
        case MaterialMode::Unlit:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case MaterialMode::Transparent:
        case MaterialMode::TransparentUnlit:
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that coverage accumulates: a source alpha of 0.5
            // over a target alpha of 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors
            // would give 0.25 + 0.25 = 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case MaterialMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

// Returns the program ready for this pass, or null when there is none, in which case the callers
// skip the draw. prepared_ lists the programs already filled; Draw empties it for each camera
// because view and lights change. Requires lighting_ to be set.
ShaderProgram* SceneDrawer::Program(ShaderProgram* p, const CameraView& view) {
    if (!p) return nullptr;
    if (std::find(prepared_.begin(), prepared_.end(), p) == prepared_.end()) {
        SetFrameUniforms(*p, view, *lighting_);
        prepared_.push_back(p);
    }
    return p;
}

// Builds the feature bits that select a shader variant, leaving out what the material or scene
// does not use. An opaque, textured, unlit material without fog, dissolve or flat attributes gives
// kTextured | kOpaque. Unlit materials never get the flat shading or point light bits.
ShaderProgram* SceneDrawer::StandardFor(const Material& m, const CameraView& view, bool flatAttributes) {
    unsigned f = flatAttributes ? GpuDevice::kFlatAttributes : 0u;
    if (m.mainTexture) f |= GpuDevice::kTextured;
    if (m.lit()) {
        f |= GpuDevice::kLit;
        if (m.flatShading) f |= GpuDevice::kFlat;
        if (lighting_->pointCount > 0) f |= GpuDevice::kPointLights;
    }
    if (m.mode == MaterialMode::Additive) f |= GpuDevice::kAdditive;
    if (!m.transparent()) f |= GpuDevice::kOpaque;
    if (m.GetFloat("_DissolveAmount") > 0.0f) f |= GpuDevice::kDissolve;
    if (m.receiveFog && RenderSettings::fog) f |= (1u + static_cast<unsigned>(RenderSettings::fogMode)) << GpuDevice::kFogShift;
    return Program(device_.standard(f), view);
}

// Expects p to be in use already, since glUniform calls act on the current program. With
// colourInVertices the uniform colour is white, so that the material's colour is not applied on
// top of the one in the vertices.
void SceneDrawer::SetStandardMaterial(ShaderProgram& p, const Material& m, bool colourInVertices) {
    const Color c = colourInVertices ? Color::white() : m.color;
    if (int loc = p.Uniform("u_color"); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    Rgb(p.Uniform("u_emission"), m.emission);
    if (int loc = p.Uniform("u_uvTransform"); loc >= 0)
        glUniform4f(loc, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
    Float(p.Uniform("u_dissolve"), Mathf::Clamp(m.GetFloat("_DissolveAmount"), 0.0f, 1.01f));
    Float(p.Uniform("u_dissolveEdge"), m.GetFloat("_DissolveEdgeWidth", kDefaultDissolveEdge));
    Float(p.Uniform("u_dissolveScale"), m.GetFloat("_DissolveScale", kDefaultDissolveScale));
    Rgb(p.Uniform("u_dissolveColor"), m.dissolveEdgeColor);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, device_.resources().Texture(m.mainTexture.get()));
}

// The fraction is cut off and the result limited to 0..2, with 1 for a material that sets nothing.
// Level 2 needs the depth copy: a value of 2.7 gives 2 with a copy and 1 without.
int SceneDrawer::WaterQuality(const Material& m, bool depthReadable) {
    int quality = Mathf::Clamp(static_cast<int>(m.GetFloat("_Quality", 1.0f)), 0, 2);
    if (quality == 2 && !depthReadable) quality = 1;
    return quality;
}

// Must get the same depthReadable as SetWaterMaterial, or the chosen program and u_quality would
// disagree about the level.
ShaderProgram* SceneDrawer::WaterFor(const Material& m, const CameraView& view, bool depthReadable) {
    const bool fog = m.receiveFog && RenderSettings::fog;
    const int fogMode = fog ? 1 + static_cast<int>(RenderSettings::fogMode) : 0;
    return Program(device_.water(WaterQuality(m, depthReadable), fog, fogMode), view);
}

void SceneDrawer::SetWaterMaterial(ShaderProgram& p, const Material& m, const CameraView& view, float time,
                                   bool depthReadable) {
    if (int loc = p.Uniform("u_color"); loc >= 0) glUniform4f(loc, m.color.r, m.color.g, m.color.b, m.color.a);
    Rgb(p.Uniform("u_deep"), m.GetColor("_DeepColor", m.color));
    Int(p.Uniform("u_quality"), WaterQuality(m, depthReadable));
    Int(p.Uniform("u_fog"), m.receiveFog ? 1 : 0);
    Float(p.Uniform("u_opacity"), Mathf::Clamp01(m.GetFloat("_Opacity", kWaterOpacity)));
    Float(p.Uniform("u_depthFalloff"), m.GetFloat("_DepthFalloff", kWaterDepthFalloff));
    Float(p.Uniform("u_waveStrength"), m.GetFloat("_WaveStrength", kWaveStrength));
    Float(p.Uniform("u_waveLength"), m.GetFloat("_WaveLength", kWaveLength));
    Float(p.Uniform("u_waveSpeed"), m.GetFloat("_WaveSpeed", kWaveSpeed));
    Float(p.Uniform("u_time"), time);
    if (int loc = p.Uniform("u_nearFar"); loc >= 0) glUniform2f(loc, view.nearClip, view.farClip);
    FrameTargets& t = device_.targets();
    if (int loc = p.Uniform("u_invScreen"); loc >= 0)
        glUniform2f(loc, 1.0f / static_cast<float>(std::max(1, t.width())), 1.0f / static_cast<float>(std::max(1, t.height())));
    // Unit 1 is the one SetFrameUniforms assigned to u_sceneDepth. Unit 0 is made active again so
    // that later binds do not land on the depth unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depthReadable ? t.depthCopyTexture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneDrawer::DrawSky(const CameraView& view, const Lighting& light) {
    ShaderProgram& p = device_.sky();
    SetFrameUniforms(p, view, light);
    const Matrix4x4 inv = view.viewProjection.inverse();
    if (int loc = p.Uniform("u_invViewProj"); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, inv.m);
    // Drawn after the opaque surfaces at the far plane: only pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    // GL clears depth to 1.0 by default, which is the far plane's own depth, so GL_LESS would
    // reject the sky there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    device_.DrawFullscreen();
}

// Draws sorted items with one instanced call per run of neighbours that share mesh and material.
// firstMatrix is the matrix number of items[0]: with firstMatrix 10, a run from i = 3 to j = 7
// draws four instances with matrices 13 to 16. Joining only neighbours keeps the order of
// transparent items. bound starts as null, so each call sets its state afresh, whatever the pass
// before left.
void SceneDrawer::DrawItems(std::span<const DrawItem* const> items, size_t firstMatrix, const CameraView& view,
                            float time, bool& depthCopied) {
    const Material* bound = nullptr;
    bool boundFlat = false;
    ShaderProgram* program = nullptr;
    size_t i = 0;
    while (i < items.size()) {
        const DrawItem* item = items[i];
        size_t j = i + 1;
        while (j < items.size() && items[j]->mesh == item->mesh && items[j]->material == item->material) ++j;
        const Material& m = *item->material;
        const bool isWater = m.shader == ShaderKind::Water;
        // The depth copy is made at most once per camera pass, just before the first water that
        // wants it, and the flag tells later calls that it exists. It has to come before WaterFor,
        // which lowers the quality when there is no copy.
        if (isWater && !depthCopied && m.GetFloat("_Quality", 1.0f) >= 2.0f && depthCopyable_) {
            device_.targets().CopyDepth();
            depthCopied = true;
        }
        const bool flat = item->mesh->flatAttributes;
        // The flat attribute flag counts as well as the material, because it selects another
        // shader variant for the same material.
        if (bound != &m || boundFlat != flat) {
            ShaderProgram* wanted = isWater ? WaterFor(m, view, depthCopied) : StandardFor(m, view, flat);
            if (!wanted) {
                i = j;
                continue;
            }
            if (program != wanted) {
                wanted->Use();
                program = wanted;
            }
            SetMaterialState(m);
            if (isWater) SetWaterMaterial(*wanted, m, view, time, depthCopied);
            else SetStandardMaterial(*wanted, m);
            bound = &m;
            boundFlat = flat;
        }
        if (const GpuResources::MeshBuffers* buffers = device_.resources().Mesh(*item->mesh)) {
            device_.resources().PointInstances(firstMatrix + i);
            const GLsizei instances = static_cast<GLsizei>(j - i);
            glDrawElementsInstanced(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr, instances);
            device_.CountDraw(static_cast<long long>(buffers->indexCount / 3) * instances);
        }
        i = j;
    }
}

// Finds small opaque meshes that can share one draw and moves them behind the others in opaque_.
// Runs longer than kMaxRepeats stay instanced. Each remaining mergeable run joins the first group
// with the same look, so different materials can merge. Needs opaque_ sorted into runs and must
// finish before Draw numbers the matrices.
void SceneDrawer::GroupSmallMeshes() {
    groups_.clear();
    groupOf_.assign(opaque_.size(), -1);
    for (size_t i = 0; i < opaque_.size();) {
        size_t j = i + 1;
        while (j < opaque_.size() && opaque_[j]->mesh == opaque_[i]->mesh && opaque_[j]->material == opaque_[i]->material) ++j;
        if (j - i <= static_cast<size_t>(SmallMeshBatch::kMaxRepeats) && SmallMeshBatch::Mergeable(*opaque_[i])) {
            const Material& m = *opaque_[i]->material;
            size_t g = 0;
            while (g < groups_.size() && !SmallMeshBatch::SameLook(*groups_[g].look, m)) ++g;
            if (g == groups_.size()) groups_.push_back({&m, m.queue(), opaque_[i]->distance, 0, {}});
            MergeGroup& group = groups_[g];
            ++group.runs;
            for (size_t k = i; k < j; ++k) {
                group.items.push_back(opaque_[k]);
                group.nearest = std::min(group.nearest, opaque_[k]->distance);
                groupOf_[k] = static_cast<int>(g);
            }
        }
        i = j;
    }
    // A group of one mesh and material gains nothing: it keeps its own (instanced) draw.
    for (size_t k = 0; k < opaque_.size(); ++k)
        if (groupOf_[k] >= 0 && groups_[static_cast<size_t>(groupOf_[k])].runs < 2) groupOf_[k] = -1;
    // Lone groups had their groupOf_ entries reset above, while the group numbers still matched.
    // Erasing shifts the groups, so from here on only the sign of groupOf_ is used.
    std::erase_if(groups_, [](const MergeGroup& g) { return g.runs < 2; });
    // The items drawn one by one first, in their order; the merged ones after them (their matrices
    // are still there for outlines).
    sorted_.clear();
    for (size_t k = 0; k < opaque_.size(); ++k)
        if (groupOf_[k] < 0) sorted_.push_back(opaque_[k]);
    // Items before this index have draws of their own, the rest are covered by groups_. With 10
    // items of which 4 are merged, ownDraws_ is 6 and items 6 to 9 belong to groups.
    ownDraws_ = sorted_.size();
    for (const MergeGroup& g : groups_) sorted_.insert(sorted_.end(), g.items.begin(), g.items.end());
    opaque_.swap(sorted_);
    std::stable_sort(groups_.begin(), groups_.end(), [](const MergeGroup& a, const MergeGroup& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.nearest < b.nearest;
    });
}

// Draws a group as one mesh. Its vertices are already in world space, so it uses the identity
// matrix at the end of the instance buffer and not the items' own. The slot keeps its mesh between
// frames; when Refresh returns false, Build makes the contents again.
void SceneDrawer::DrawGroup(const MergeGroup& group, MergedMesh& slot, const CameraView& view) {
    ShaderProgram* p = StandardFor(*group.look, view);
    if (!p) return;
    p->Use();
    SetMaterialState(*group.look);
    SetStandardMaterial(*p, *group.look, true);
    if (!slot.mesh) slot.mesh = std::make_unique<Mesh>("SmallMeshBatch");
    // Characters move every frame, the rest of a batch mostly not: only the moved items are
    // written again, and an unchanged batch is not uploaded again.
    if (!SmallMeshBatch::Refresh(group.items, *slot.mesh, slot.parts))
        SmallMeshBatch::Build(group.items, *slot.mesh, slot.parts);
    if (const GpuResources::MeshBuffers* buffers = device_.resources().Mesh(*slot.mesh)) {
        device_.resources().PointInstances(identityMatrix_);
        glDrawElementsInstanced(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        device_.CountDraw(buffers->indexCount / 3);
    }
}

void SceneDrawer::DrawOpaque(const Camera& camera, const CameraView& view, float time, bool& depthCopied) {
    // Merged meshes are kept per camera and per position in groups_, so cameras that see different
    // things do not overwrite each other's. The list grows but does not shrink here.
    std::vector<MergedMesh>& slots = merged_[&camera];
    if (slots.size() < groups_.size()) slots.resize(groups_.size());
    // Queue by queue: the merged groups (near ones first), then the items with draws of their own.
    size_t own = 0, g = 0;
    // Each round takes the lowest queue still waiting in either list; INT32_MAX stands for a list
    // that is used up. With own queues 1, 1, 3 and groups of queue 1 and 2, the rounds are 1 (a
    // group, then two items), 2 (a group) and 3 (an item). Both lists must be sorted by queue for
    // this to work.
    while (own < ownDraws_ || g < groups_.size()) {
        const int queue = std::min(own < ownDraws_ ? opaque_[own]->material->queue() : INT32_MAX,
                                   g < groups_.size() ? groups_[g].queue : INT32_MAX);
        for (; g < groups_.size() && groups_[g].queue == queue; ++g) DrawGroup(groups_[g], slots[g], view);
        const size_t from = own;
        while (own < ownDraws_ && opaque_[own]->material->queue() == queue) ++own;
        DrawItems(std::span<const DrawItem* const>(opaque_.data() + from, own - from), from, view, time, depthCopied);
    }
}

// Draws coloured hulls for the meshes of outlined objects. It works through positions in opaque_,
// which include the merged items: each still has its own matrix there, so an outlined body inside
// a merged group can be drawn alone.
void SceneDrawer::DrawOutlines(const CameraView& view, float time, bool& depthCopied) {
    const std::vector<Outline*>& outlines = Outline::Active();
    if (outlines.empty()) return;
    // Which opaque items lie under an outlined object (nearest outline up the hierarchy wins).
    std::unordered_map<const GameObject*, const Outline*> owners;
    // emplace keeps the first outline when one object has several.
    for (const Outline* o : outlines)
        if (o && o->isActiveAndEnabled()) owners.emplace(o->gameObject(), o);
    if (owners.empty()) return;
    outlined_.clear();
    for (size_t i = 0; i < opaque_.size(); ++i) {
        const Renderer* r = opaque_[i]->renderer;
        if (!r) continue;
        for (const Transform* t = r->transform(); t; t = t->parent()) {
            auto it = owners.find(t->gameObject());
            if (it == owners.end()) continue;
            outlined_.push_back({i, it->second});
            break;
        }
    }
    if (outlined_.empty()) return;

    ShaderProgram& p = device_.outline();
    p.Use();
    if (int loc = p.Uniform("u_viewProj"); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, view.viewProjection.m);
    if (int loc = p.Uniform("u_viewport"); loc >= 0)
        glUniform2f(loc, Mathf::Max(view.pixelRect.width, 1.0f), Mathf::Max(view.pixelRect.height, 1.0f));
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);  // the hull's far side only: the rim shows around the body
    glDepthMask(GL_FALSE);
    bool anyAlways = false;
    for (const auto& [index, outline] : outlined_) {
        const GpuResources::MeshBuffers* buffers = device_.resources().Mesh(*opaque_[index]->mesh);
        if (!buffers) continue;
        const bool always = outline->mode == OutlineMode::Always;
        anyAlways = anyAlways || always;
        if (always) glDisable(GL_DEPTH_TEST);
        else glEnable(GL_DEPTH_TEST);
        const Color c = outline->OutlineColor;
        if (int loc = p.Uniform("u_color"); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, 1.0f);
        if (int loc = p.Uniform("u_width"); loc >= 0)
            glUniform1f(loc, Mathf::Clamp(outline->OutlineWidth, 0.0f, kMaxOutlineWidth));
        device_.resources().PointInstances(index);
        glDrawElementsInstanced(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        device_.CountDraw(buffers->indexCount / 3);
    }
    glBindVertexArray(0);
    // Puts back the depth test and cull face that Draw sets once for all passes; DrawItems changes
    // neither of them.
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    // An outline drawn through walls covered the whole body: draw the seen parts of those bodies
    // again over it, so only the rim and the hidden parts keep the outline's colour.
    if (anyAlways) {
        redraw_.clear();
        for (const auto& [index, outline] : outlined_)
            if (outline->mode == OutlineMode::Always) redraw_.push_back(index);
        // Runs after all the hulls, so that a later hull cannot cover a body already restored.
        // Each body goes in as a list of one with its own matrix number, and GL_LEQUAL lets pixels
        // at an equal depth pass.
        for (size_t index : redraw_) {
            one_.assign(1, opaque_[index]);
            DrawItems(one_, index, view, time, depthCopied);
        }
        glBindVertexArray(0);
    }
}

// Draws the debug lines in two passes, the depth-tested ones first and then those that show
// through everything. Program reads lighting_ even for this unlit material, so the call must come
// before Draw sets it to null.
void SceneDrawer::DrawLines(const CameraView& view) {
    const auto& lines = DebugDraw::lines();
    if (!DebugDraw::visible || lines.empty()) return;
    Material plain(Color::white(), MaterialMode::Unlit);
    plain.receiveFog = false;
    ShaderProgram* program = StandardFor(plain, view);
    if (!program) return;
    ShaderProgram& p = *program;
    p.Use();
    SetStandardMaterial(p, plain);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Lines leave no depth behind. The mask is still off on return; Draw turns it on again before
    // it clears.
    glDepthMask(GL_FALSE);
    glBindVertexArray(lineVao_);
    // No instance arrays here: the matrix attributes take their constant (identity) values.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib4f(3, 0, 0, 0, 1);
    for (int pass = 0; pass < 2; ++pass) {
        const bool depthTested = pass == 0;
        std::vector<LineVertex> verts;
        for (const DebugLine& l : lines) {
            if (l.depthTest != depthTested) continue;
            const uint8_t r = l.color.byte(0), g = l.color.byte(1), b = l.color.byte(2), a = l.color.byte(3);
            verts.push_back({l.from.x, l.from.y, l.from.z, r, g, b, a});
            verts.push_back({l.to.x, l.to.y, l.to.z, r, g, b, a});
        }
        if (verts.empty()) continue;
        if (depthTested) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(LineVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
        // Lines have no triangles, so only the call itself is counted.
        device_.CountDraw(0);
    }
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void SceneDrawer::Draw(const CameraView& view, const Camera& camera, const DrawList& list, float time, bool toWindow) {
    FrameTargets& targets = device_.targets();
    // Copying depth needs the offscreen targets. When they are not ready or the caller asks for
    // the window, drawing goes to framebuffer 0 and water stays at quality 1 or below.
    depthCopyable_ = targets.ready() && !toWindow;
    glBindFramebuffer(GL_FRAMEBUFFER, depthCopyable_ ? targets.sceneFramebuffer() : 0);
    const Rect r = view.pixelRect;
    const GLint x = static_cast<GLint>(Mathf::Floor(r.x)), y = static_cast<GLint>(Mathf::Floor(r.y));
    const GLsizei w = static_cast<GLsizei>(Mathf::Round(r.width)), h = static_cast<GLsizei>(Mathf::Round(r.height));
    // An empty rectangle ends here, before the scissor test is switched on, so there is nothing to
    // undo.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // The depth mask applies to glClear too: if it were still off from an earlier pass, the depth
    // buffer would not be cleared. The scissor likewise limits the clear to this camera's
    // rectangle.
    glDepthMask(GL_TRUE);

    // Lights of the loaded scenes: the sun and the point lights nearest the camera.
    Lighting light;
    if (Light* sun = Light::sun()) {
        light.lightDir = sun->direction();
        light.lightColor = sun->color * sun->intensity;
    }
    std::vector<std::pair<float, Light*>> points;
    if (Engine* engine = Engine::TryCurrent())
        for (Scene* s : engine->loadedScenes())
            if (RenderWorld* world = s->FindSystem<RenderWorld>())
                for (Light* l : world->lights())
                    if (l->type == LightType::Point && l->range > 0.0f) {
                        // The score is the distance to the edge of the light's range, not to its
                        // centre: a light 30 away with range 25 scores 5 and comes before one 10
                        // away with range 2, which scores 8. It is negative when the camera is
                        // inside the range.
                        const float d = Vector3::Distance(l->transform()->position(), view.position) - l->range;
                        points.emplace_back(d, l);
                    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, l] : points) {
        // The arrays hold no more than kMaxPointLights; the remaining lights are dropped for the
        // whole pass, not item by item.
        if (light.pointCount >= kMaxPointLights) break;
        const Vector3 p = l->transform()->position();
        const Color c = l->color * l->intensity;
        const int i = light.pointCount++;
        light.pointPos[i * 4 + 0] = p.x;
        light.pointPos[i * 4 + 1] = p.y;
        light.pointPos[i * 4 + 2] = p.z;
        light.pointPos[i * 4 + 3] = l->range;
        light.pointColor[i * 3 + 0] = c.r;
        light.pointColor[i * 3 + 1] = c.g;
        light.pointColor[i * 3 + 2] = c.b;
    }

    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours already in the target, so that a second camera can draw over the
        // picture of the first.
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise, the opposite of GL's default.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Opaque: grouped by material and mesh (instanced). Transparent: far to near.
    opaque_.clear();
    transparent_.clear();
    // The lists hold pointers into list.items(), so the DrawList must not change during the call.
    for (const DrawItem& item : list.items()) (item.material->transparent() ? transparent_ : opaque_).push_back(&item);
    // This first sort brings equal material and mesh pairs together, because the loops below find
    // runs by comparing neighbours. Distance comes last, so the first item of each run is its
    // nearest.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem* a, const DrawItem* b) {
        const int qa = a->material->queue(), qb = b->material->queue();
        if (qa != qb) return qa < qb;
        if (a->material->id() != b->material->id()) return a->material->id() < b->material->id();
        if (a->mesh->id() != b->mesh->id()) return a->mesh->id() < b->mesh->id();
        return a->distance < b->distance;
    });
    // Then near to far, so that hidden pixels fail the depth test before they are shaded: materials
    // by their nearest batch (switching materials costs more than a little overdraw), and each
    // material's batches by their nearest item.
    batches_.clear();
    for (size_t i = 0; i < opaque_.size();) {
        size_t j = i + 1;
        while (j < opaque_.size() && opaque_[j]->mesh == opaque_[i]->mesh && opaque_[j]->material == opaque_[i]->material) ++j;
        batches_.push_back({i, j, opaque_[i]->material->queue(), opaque_[i]->distance, opaque_[i]->distance});
        i = j;
    }
    for (size_t i = 0; i < batches_.size();) {
        size_t j = i;
        float nearest = batches_[i].nearest;
        const Material* m = opaque_[batches_[i].first]->material;
        while (j < batches_.size() && opaque_[batches_[j].first]->material == m) nearest = std::min(nearest, batches_[j++].nearest);
        for (size_t k = i; k < j; ++k) batches_[k].materialNearest = nearest;
        i = j;
    }
    // With material A's batches at 2 and 30 and B's at 5 in one queue, the order is A 2, A 30, B
    // 5, so the material changes only once. When two materials are equally near, the id keeps
    // their batches from mixing.
    std::stable_sort(batches_.begin(), batches_.end(), [this](const Batch& a, const Batch& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.materialNearest != b.materialNearest) return a.materialNearest < b.materialNearest;
        const uint64_t ma = opaque_[a.first]->material->id(), mb = opaque_[b.first]->material->id();
        if (ma != mb) return ma < mb;
        return a.nearest < b.nearest;
    });
    sorted_.clear();
    for (const Batch& b : batches_) sorted_.insert(sorted_.end(), opaque_.begin() + static_cast<long>(b.first), opaque_.begin() + static_cast<long>(b.end));
    opaque_.swap(sorted_);
    GroupSmallMeshes();
    // Queue first, then far to near, as blending needs what lies behind to be there already;
    // equally distant items keep their order from the list.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const DrawItem* a, const DrawItem* b) {
        const int qa = a->material->queue(), qb = b->material->queue();
        if (qa != qb) return qa < qb;
        return a->distance > b->distance;
    });
    // One matrix per item, then the identity for meshes already in world space.
    matrices_.resize((opaque_.size() + transparent_.size() + 1) * 16);
    // With 5 opaque and 3 transparent items, matrices 0 to 4 are the opaque ones, 5 to 7 the
    // transparent ones and 8 is the identity, 9 * 16 = 144 floats in all. DrawItems and
    // DrawOutlines count on this numbering.
    size_t k = 0;
    for (const auto* group : {&opaque_, &transparent_})
        for (const DrawItem* item : *group) {
            std::memcpy(&matrices_[k * 16], item->model.m, sizeof(float) * 16);
            ++k;
        }
    identityMatrix_ = k;
    std::memcpy(&matrices_[k * 16], Matrix4x4::identity().m, sizeof(float) * 16);
    device_.resources().UploadInstances(matrices_);
    // Each program gets this frame's uniforms when it is first used.
    prepared_.clear();
    // Points to a local variable, so it is valid only during this call and is set back to null
    // after the last pass.
    lighting_ = &light;

    bool depthCopied = false;
    DrawOpaque(camera, view, time, depthCopied);
    glBindVertexArray(0);
    DrawOutlines(view, time, depthCopied);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(view, light);
    // The transparent matrices begin after all the opaque ones, merged items included, hence
    // opaque_.size() and not ownDraws_.
    DrawItems(transparent_, opaque_.size(), view, time, depthCopied);
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawLines(view);
    lighting_ = nullptr;
    glDisable(GL_SCISSOR_TEST);
}
