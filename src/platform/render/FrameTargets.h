#pragma once
// FrameTargets: the off-screen surfaces a frame is drawn into: two colour buffers sharing one depth
// buffer (screen effects read one and write the other), a copy of the depth for the water, and
// quarter-size buffers for blur and bloom.
class FrameTargets {
public:
    FrameTargets() = default;
    ~FrameTargets();
    FrameTargets(const FrameTargets&) = delete;
    FrameTargets& operator=(const FrameTargets&) = delete;

    /// Makes the surfaces width x height (kept when unchanged); false when the driver refuses them.
    bool Ensure(int width, int height);
    bool ready() const { return ready_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Framebuffer drawing into the current colour buffer with depth.
    unsigned sceneFramebuffer() const { return sceneFbo_[current_]; }
    unsigned colorTexture() const { return color_[current_]; }
    unsigned depthTexture() const { return depth_; }
    /// Framebuffer writing only the other colour buffer (no depth), for effects.
    unsigned otherColorFramebuffer() const { return colorOnlyFbo_[1 - current_]; }
    /// The other buffer becomes the current one.
    void Swap() { current_ = 1 - current_; }

    /// Copies the current depth so that it can be read while drawing (the water).
    void CopyDepth();
    unsigned depthCopyTexture() const { return depthCopy_; }

    int smallWidth() const { return smallW_; }
    int smallHeight() const { return smallH_; }
    unsigned smallFramebuffer(int i) const { return smallFbo_[i]; }
    unsigned smallTexture(int i) const { return small_[i]; }

private:
    void Destroy();
    bool ready_ = false;
    int width_ = 0, height_ = 0, smallW_ = 0, smallH_ = 0;
    int current_ = 0;
    unsigned color_[2] = {0, 0};
    unsigned depth_ = 0;
    unsigned sceneFbo_[2] = {0, 0};
    unsigned colorOnlyFbo_[2] = {0, 0};
    unsigned depthCopy_ = 0;
    unsigned depthCopyFbo_ = 0;
    unsigned small_[4] = {0, 0, 0, 0};
    unsigned smallFbo_[4] = {0, 0, 0, 0};
};
