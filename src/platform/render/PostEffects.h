#pragma once
// PostEffects: applies a camera's PostProcess settings to what has been drawn so far: blur by
// depth, bloom, exposure and grading, vignette; the result becomes the frame's current colour.
class GpuDevice;
class PostProcess;
struct CameraView;

class PostEffects {
public:
    explicit PostEffects(GpuDevice& device) : device_(device) {}
    void Apply(const PostProcess& settings, const CameraView& view);

private:
    /// Quarter-size blurred copy of the current colour into small buffer `into` (using `spare`).
    void BlurredCopy(float threshold, int into, int spare);
    GpuDevice& device_;
};
