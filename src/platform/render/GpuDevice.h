#pragma once
// GpuDevice: everything that lives with the GL context: the programs, the mesh and texture
// copies, the off-screen surfaces, 2D quad drawing and the draw counters. Exists only while the
// windowed loop runs; headless runs never make one.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/FrameTargets.h"
#include "platform/render/GpuResources.h"
#include "platform/render/ShaderProgram.h"

class SpriteBatch;

class GpuDevice {
public:
    /// `es`: the context speaks OpenGL ES 3.0 (else 3.3 core). Needs the context current.
    explicit GpuDevice(bool es);
    ~GpuDevice();
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    /// Builds the programs; false (with the compiler's log) when one does not compile.
    bool Init();
    /// The device of the running window, or null.
    static GpuDevice* current();
    bool es() const { return es_; }

    GpuResources& resources() { return resources_; }
    FrameTargets& targets() { return targets_; }
    /// Features of the standard surface program; a variant is built for each set in use.
    enum SurfaceFeature : unsigned {
        kTextured = 1u << 0,
        kLit = 1u << 1,
        kFlat = 1u << 2,  // faceted normals (with kLit)
        kPointLights = 1u << 3,  // with kLit
        kAdditive = 1u << 4,
        kOpaque = 1u << 5,
        kDissolve = 1u << 6,  // cuts dissolving fragments away (slower: no early depth test)
        kFlatAttributes = 1u << 7,  // normal and colour from each triangle's last vertex (Mesh::flatAttributes)
        kFogShift = 8,  // fog mode 0 (none) .. 3 in the two bits from here
    };
    /// The standard program with exactly these features, built on first use; null (logged once)
    /// when the driver refuses it.
    ShaderProgram* standard(unsigned features);
    ShaderProgram& water() { return water_; }
    /// The water program for one quality (0..2), with or without fog (scene fog mode 0..3), built
    /// on first use; null (logged once) when the driver refuses it.
    ShaderProgram* water(int quality, bool fog, int fogMode);
    /// Flat-coloured outline hulls.
    ShaderProgram& outline() { return outline_; }
    ShaderProgram& sky() { return sky_; }
    ShaderProgram& copy() { return copy_; }
    ShaderProgram& downsample() { return downsample_; }
    ShaderProgram& blur() { return blur_; }
    ShaderProgram& composite() { return composite_; }

    /// Draws a full-screen triangle with the bound program (fragment shaders read v_uv).
    void DrawFullscreen();
    /// Draws the batch's quads into the bound framebuffer; returns the draw calls made.
    int DrawSprites(const SpriteBatch& batch);
    /// Shows the current off-screen colour buffer in the window's framebuffer.
    void Present(int width, int height);
    /// Leaves the window's framebuffer bound in the state Present leaves, when the picture is
    /// already there.
    void PresentDirect(int width, int height);
    /// The window framebuffer's pixels, RGBA8 rows from the top (opaque).
    bool ReadFrame(int width, int height, std::vector<uint8_t>& rgba);

    void CountDraw(long long triangles) {
        ++drawCalls_;
        triangles_ += triangles;
    }
    void ResetCounters() {
        drawCalls_ = 0;
        triangles_ = 0;
    }
    int drawCalls() const { return drawCalls_; }
    long long triangles() const { return triangles_; }

private:
    bool es_;
    GpuResources resources_;
    FrameTargets targets_;
    std::unordered_map<unsigned, std::unique_ptr<ShaderProgram>> standard_;
    std::unordered_map<unsigned, std::unique_ptr<ShaderProgram>> waters_;
    ShaderProgram water_, outline_, sky_, copy_, downsample_, blur_, composite_, sprite_, plainSprite_;
    unsigned emptyVao_ = 0;
    unsigned spriteVao_ = 0;
    unsigned spriteBuffer_ = 0;
    int drawCalls_ = 0;
    long long triangles_ = 0;
};
