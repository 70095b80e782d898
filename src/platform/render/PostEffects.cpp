/*
 * Draws a camera's screen effects as full-screen passes over the frame targets. Blurred small
 * copies of the current colour come first, when depth of field or bloom asks for them; one
 * composite pass then reads scene, copies and depth together. Its output lands in the window or in
 * the other colour texture, which a swap then makes current. Depth testing and depth writes are
 * turned back on at the end, while scissor, blending and face culling stay off for whatever draws
 * next.
 */
#include "platform/render/PostEffects.h"

#include <epoxy/gl.h>

#include "platform/render/CameraView.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/PostProcess.h"

namespace {
// Each pair is a result buffer (A) and its scratch buffer (B). Separate pairs let the
// depth-of-field copy survive while bloom's is made.
constexpr int kBlurA = 0, kBlurB = 1, kBloomA = 2, kBloomB = 3;
}

// Shrinks the colour into `into`, blurs it sideways into `spare`, then vertically back, so the
// result ends in `into`. The two must differ, as a pass cannot read the texture it draws to. The
// small viewport and framebuffer stay bound afterwards.
void PostEffects::BlurredCopy(float threshold, int into, int spare) {
    FrameTargets& t = device_.targets();
    const float sw = static_cast<float>(t.smallWidth()), sh = static_cast<float>(t.smallHeight());
    glViewport(0, 0, t.smallWidth(), t.smallHeight());
    ShaderProgram& down = device_.downsample();
    down.Use();
    glUniform1i(down.Uniform("u_src"), 0);
    // The texel size is that of the full-size source being read, not of the small target.
    glUniform2f(down.Uniform("u_texel"), 1.0f / static_cast<float>(t.width()), 1.0f / static_cast<float>(t.height()));
    glUniform1f(down.Uniform("u_threshold"), threshold);
    glBindFramebuffer(GL_FRAMEBUFFER, t.smallFramebuffer(into));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.colorTexture());
    device_.DrawFullscreen();

    ShaderProgram& blur = device_.blur();
    blur.Use();
    glUniform1i(blur.Uniform("u_src"), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t.smallFramebuffer(spare));
    glBindTexture(GL_TEXTURE_2D, t.smallTexture(into));
    glUniform2f(blur.Uniform("u_step"), 1.0f / sw, 0.0f);
    device_.DrawFullscreen();
    glBindFramebuffer(GL_FRAMEBUFFER, t.smallFramebuffer(into));
    glBindTexture(GL_TEXTURE_2D, t.smallTexture(spare));
    glUniform2f(blur.Uniform("u_step"), 0.0f, 1.0f / sh);
    device_.DrawFullscreen();
}

bool PostEffects::Apply(const PostProcess& s, const CameraView& view, bool toWindow) {
    FrameTargets& t = device_.targets();
    // Leaves before any GL state changes; on false the caller still has to present the picture.
    if (!t.ready() || !s.HasEffect()) return false;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    const bool dof = s.depthOfField && s.blurStrength > 0.0f;
    const bool bloom = s.bloom && s.bloomIntensity > 0.0f;
    if (dof) BlurredCopy(0.0f, kBlurA, kBlurB);
    if (bloom) BlurredCopy(Mathf::Clamp(s.bloomThreshold, 0.0f, 0.99f), kBloomA, kBloomB);

    ShaderProgram& c = device_.composite();
    c.Use();
    // Straight into the window saves copying the whole picture once more.
    glBindFramebuffer(GL_FRAMEBUFFER, toWindow ? 0 : t.otherColorFramebuffer());
    // The blur passes may have left the small viewport set.
    glViewport(0, 0, t.width(), t.height());
    // These numbers must match the texture units bound below.
    glUniform1i(c.Uniform("u_scene"), 0);
    glUniform1i(c.Uniform("u_bloom"), 1);
    glUniform1i(c.Uniform("u_blur"), 2);
    glUniform1i(c.Uniform("u_depth"), 3);
    const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    const Rect& r = view.pixelRect;
    // The camera's rectangle as fractions of the target: the right half of 1600x900 becomes (0.5,
    // 0, 0.5, 1). The floor keeps an empty rectangle's size above zero.
    glUniform4f(c.Uniform("u_rect"), r.x / w, r.y / h, Mathf::Max(r.width / w, 1e-4f), Mathf::Max(r.height / h, 1e-4f));
    glUniform1i(c.Uniform("u_bloomOn"), bloom ? 1 : 0);
    glUniform1f(c.Uniform("u_bloomIntensity"), s.bloomIntensity);
    glUniform1i(c.Uniform("u_dofOn"), dof ? 1 : 0);
    glUniform3f(c.Uniform("u_dof"), s.focusDistance, s.focusRange, Mathf::Clamp01(s.blurStrength));
    glUniform2f(c.Uniform("u_nearFar"), view.nearClip, view.farClip);
    glUniform1i(c.Uniform("u_ortho"), view.orthographic ? 1 : 0);
    const bool graded = s.colorGrading;
    const Color tint = graded ? s.tint : Color::white();
    glUniform1f(c.Uniform("u_exposure"), graded ? Mathf::Max(0.0f, s.exposure) : 1.0f);
    glUniform1f(c.Uniform("u_saturation"), graded ? Mathf::Max(0.0f, s.saturation) : 1.0f);
    glUniform1f(c.Uniform("u_contrast"), graded ? Mathf::Max(0.0f, s.contrast) : 1.0f);
    glUniform3f(c.Uniform("u_tint"), tint.r, tint.g, tint.b);
    glUniform1i(c.Uniform("u_vignetteOn"), s.vignette ? 1 : 0);
    glUniform1f(c.Uniform("u_vignette"), Mathf::Clamp01(s.vignetteStrength));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.colorTexture());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, t.smallTexture(kBloomA));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, t.smallTexture(kBlurA));
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, t.depthTexture());
    device_.DrawFullscreen();
    // Unbinds the depth texture so that it is not still bound for reading when later drawing
    // writes depth.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (!toWindow) {
        t.Swap();
        glBindFramebuffer(GL_FRAMEBUFFER, t.sceneFramebuffer());
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return true;
}
