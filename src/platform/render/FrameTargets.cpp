/*
 * Creates, checks and frees the off-screen textures and framebuffers as one set. Ensure must
 * succeed before the surfaces are used; it rebuilds the whole set when the size changes, and on
 * failure frees everything so that the next call tries again. The current index picks which colour
 * buffer is drawn into, while both scene framebuffers share one depth texture, so depth survives a
 * swap.
 */
#include "platform/render/FrameTargets.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace {
// Divides each side, so 1280x720 gives 320x180, a sixteenth of the pixels.
constexpr int kSmallDivisor = 4;

GLuint MakeTexture(GLint internal, GLenum format, GLenum type, int w, int h, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    // There are no mipmaps, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Zero for either argument means no such attachment. The new framebuffer is left bound.
GLuint MakeFramebuffer(GLuint color, GLuint depth) {
    GLuint f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    if (color) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // With no colour attached, the draw and read buffers must be off, or desktop GL 3.3 reports
    // the framebuffer as incomplete.
    if (!color) {
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    return f;
}

bool Complete(GLuint fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

FrameTargets::~FrameTargets() { Destroy(); }

// GL ignores the name 0 when deleting, so this also works on a set that was never made. The fields
// are zeroed so that a second call deletes nothing twice. The GL context must be current.
void FrameTargets::Destroy() {
    glDeleteFramebuffers(2, sceneFbo_);
    glDeleteFramebuffers(2, colorOnlyFbo_);
    glDeleteFramebuffers(1, &depthCopyFbo_);
    glDeleteFramebuffers(4, smallFbo_);
    glDeleteTextures(2, color_);
    glDeleteTextures(1, &depth_);
    glDeleteTextures(1, &depthCopy_);
    glDeleteTextures(4, small_);
    for (int i = 0; i < 2; ++i) sceneFbo_[i] = colorOnlyFbo_[i] = color_[i] = 0;
    for (int i = 0; i < 4; ++i) smallFbo_[i] = small_[i] = 0;
    depthCopyFbo_ = depth_ = depthCopy_ = 0;
    ready_ = false;
    width_ = height_ = smallW_ = smallH_ = 0;
    current_ = 0;
}

bool FrameTargets::Ensure(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (ready_ && width == width_ && height == height_) return true;
    if (width_ != 0 || ready_) Destroy();
    width_ = width;
    height_ = height;
    // Integer division would give 0 for sides below 4, hence the minimum of 1.
    smallW_ = std::max(1, width / kSmallDivisor);
    smallH_ = std::max(1, height / kSmallDivisor);
    for (int i = 0; i < 2; ++i) color_[i] = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, GL_LINEAR);
    depth_ = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height, GL_NEAREST);
    depthCopy_ = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height, GL_NEAREST);
    for (int i = 0; i < 2; ++i) {
        sceneFbo_[i] = MakeFramebuffer(color_[i], depth_);
        // Without a depth attachment, an effect can sample the depth texture while it writes
        // colour here.
        colorOnlyFbo_[i] = MakeFramebuffer(color_[i], 0);
    }
    depthCopyFbo_ = MakeFramebuffer(0, depthCopy_);
    for (int i = 0; i < 4; ++i) {
        small_[i] = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, smallW_, smallH_, GL_LINEAR);
        smallFbo_[i] = MakeFramebuffer(small_[i], 0);
    }
    bool ok = true;
    for (int i = 0; i < 2; ++i) ok = ok && Complete(sceneFbo_[i]) && Complete(colorOnlyFbo_[i]);
    ok = ok && Complete(depthCopyFbo_);
    for (int i = 0; i < 4; ++i) ok = ok && Complete(smallFbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Debug::LogError("FrameTargets: the driver refused the ", width, "x", height, " off-screen surfaces");
        Destroy();
        return false;
    }
    current_ = 0;
    ready_ = true;
    return true;
}

void FrameTargets::CopyDepth() {
    if (!ready_) return;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // Blits obey the scissor test, so an active scissor would copy only part of the depth.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_[current_]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthCopyFbo_);
    // A depth blit needs nearest filtering and equal depth formats on both sides; keep the two
    // depth textures alike.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_[current_]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}
