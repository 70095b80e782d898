#pragma once
// PostEffects: applies a camera's PostProcess settings to what has been drawn so far: blur by
// depth, bloom, exposure and grading, vignette; the result becomes the frame's current colour, or
// goes straight to the window when nothing else draws into the 3D picture after it.
class GpuDevice;
class PostProcess;
struct CameraView;

class PostEffects {
public:
    explicit PostEffects(GpuDevice& device) : device_(device) {}
    /// True when something was drawn: into the window (`toWindow`) or the current colour.
    bool Apply(const PostProcess& settings, const CameraView& view, bool toWindow = false);

private:
    /// Quarter-size blurred copy of the current colour into small buffer `into` (using `spare`).
    void BlurredCopy(float threshold, int into, int spare);
    GpuDevice& device_;
};
