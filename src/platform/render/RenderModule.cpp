/*
 * Turns the loaded scenes into one finished frame. Each camera gathers a draw list from every
 * scene's render world, draws it, and may pass the result through the screen effects. Two flags
 * follow where the picture is: `direct` means it was drawn straight into the window, `presented`
 * that the window already holds the final one, so the copying present is skipped. Interface,
 * overlay and screenshots come after that, in this order.
 */
#include "platform/render/RenderModule.h"

#include <epoxy/gl.h>

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/Material.h"
#include "platform/render/Graphics.h"
#include "platform/render/Overlay.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"

namespace {
// A single water item at `_Quality` 2 or more is enough. Each item in the list must have a
// material, as it is read unchecked.
bool NeedsDepthCopy(const DrawList& list) {
    for (const DrawItem& item : list.items())
        if (item.material->shader == ShaderKind::Water && item.material->GetFloat("_Quality", 1.0f) >= 2.0f) return true;
    return false;
}
}  // namespace

RenderModule::RenderModule(GpuDevice& device) : device_(device), scene_(device), post_(device) {}

void RenderModule::Render() {
    const auto start = std::chrono::steady_clock::now();
    device_.resources().FlushReleases();
    // Reset before any drawing, so the totals read at the end cover the whole frame.
    device_.ResetCounters();
    const int w = Screen::width(), h = Screen::height();
    device_.targets().Ensure(w, h);

    RenderStats& stats = Graphics::MutableStats();
    stats.cameras = stats.visibleRenderers = stats.culledRenderers = 0;

    const std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) {
        // Nothing looks at the world: a black frame rather than the last one.
        glBindFramebuffer(GL_FRAMEBUFFER, device_.targets().ready() ? device_.targets().sceneFramebuffer() : 0);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        // glClear obeys the depth mask and the scissor box; with either left over from earlier
        // drawing, part of the buffers would keep old contents.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Engine& engine = Engine::Current();
    const float time = Time::time();
    bool presented = false;
    for (Camera* camera : cameras) {
        const CameraView view = CameraView::From(*camera);
        // One list serves all cameras, so the previous camera's items must go first.
        list_.Clear();
        for (Scene* s : engine.loadedScenes())
            if (RenderWorld* world = s->FindSystem<RenderWorld>()) world->Collect(view, list_);
        const bool last = camera == cameras.back();
        PostProcess* pp = camera->GetComponent<PostProcess>();
        const bool effects = pp && pp->isActiveAndEnabled() && pp->HasEffect();
        // A lone camera without screen effects or refracting water draws straight into the window:
        // nothing reads its picture back, so the copy pass after it is saved.
        const bool direct = cameras.size() == 1 && !effects && !NeedsDepthCopy(list_);
        scene_.Draw(view, *camera, list_, time, direct);
        // The last camera's effects write the window directly (no copy of the picture after them).
        bool applied = false;
        if (effects && !direct) applied = post_.Apply(*pp, view, last);
        // Only the last camera's value survives the loop. With two cameras and effects on the
        // second, its composite writes the window and this is true; with effects on the first
        // alone it ends false, and Present copies the picture.
        presented = last && (applied || direct);
        ++stats.cameras;
        stats.visibleRenderers += list_.counts.visible;
        // Renderers culled as empty are in neither sum.
        stats.culledRenderers += list_.counts.culledByLayer + list_.counts.culledByDistance + list_.counts.culledByLod +
                                 list_.counts.culledByFrustum;
    }
    if (presented) device_.PresentDirect(w, h);
    else device_.Present(w, h);

    // Drawn after presenting, so the interface lies over the picture and screen effects do not
    // touch it.
    Graphics::RunUiPasses(w, h);
    Overlay::Run(overlay_, w, h);
    overlay_.End();

    // Read back last, so screenshots include interface and overlay.
    for (const std::string& path : Screenshot::TakeRequests()) {
        std::vector<uint8_t> pixels;
        if (device_.ReadFrame(w, h, pixels) && Screenshot::WritePng(path, w, h, pixels))
            Debug::Log("screenshot saved: ", path);
    }
    stats.drawCalls = device_.drawCalls();
    stats.triangles = static_cast<int>(device_.triangles());
    stats.renderMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}
