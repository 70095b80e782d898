#pragma once
// SpriteBatch: textured and coloured quads in screen pixels (origin at the lower-left corner),
// collected between Begin and End and drawn in as few draw calls as the textures allow. The
// interface and the overlay draw through it; without a GPU End only empties the batch.
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Vector2.h"

class Texture;

class SpriteBatch {
public:
    struct Vertex {
        float x, y;  // pixels
        float u, v;  // texture coordinates (v = 0 at the picture's bottom)
        uint8_t r, g, b, a;
    };
    /// Texture coordinates of plain-colour quads: the program shows their colour without sampling.
    static constexpr float kPlainUv = -4.0f;
    /// Plain-colour quads of at least this many square pixels do not join textured runs.
    static constexpr float kLargePlainArea = 128.0f * 128.0f;
    /// Consecutive quads sharing a texture (or plain colour) and clip rectangle: one draw call.
    struct Run {
        const Texture* texture = nullptr;  // null: only plain-colour quads
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        bool clipped = false;
        Rect clip;  // pixels, when clipped
    };

    /// Starts a batch for a target of width x height pixels (drops anything not yet ended).
    void Begin(int width, int height);
    /// An axis-aligned quad; `uv` is the part of the texture shown (x, y, width, height in 0..1).
    /// The texture must stay alive until End. Ignored (with one warning) outside Begin/End.
    void Quad(const Rect& rect, const Rect& uv, const Texture* texture, const Color& color);
    /// Any four corners in order lower-left, upper-left, upper-right, lower-right of the texture.
    void Quad(const Vector2 corners[4], const Rect& uv, const Texture* texture, const Color& color);
    /// Any convex four corners (in order around the quad), each with its own texture coordinates.
    void Quad(const Vector2 corners[4], const Vector2 uvs[4], const Texture* texture, const Color& color);
    /// Following quads are cut to the rectangle (pixels) until ClearClip.
    void SetClip(const Rect& rect);
    void ClearClip();
    /// Moves each run to the first earlier run of the same texture and clip that comes after
    /// everything it overlaps, so quads that do not cover each other join one draw call. Quads
    /// that do overlap keep their order: the picture is the same. End does this before drawing.
    void Reorder();
    /// Draws everything (when a window is running) and empties the batch.
    void End();

    bool begun() const { return begun_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int quadCount() const { return static_cast<int>(vertices_.size() / 6); }
    /// Six vertices (two triangles) per quad, in the order quads were added.
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Run>& runs() const { return runs_; }
    /// Draw calls the last End issued (0 without a GPU).
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    void Push(const Vector2 corners[4], const Vector2 uvs[4], const Texture* texture, const Color& color);
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    // Reorder's scratch: each run's pixel bounds, the groups the runs go to, the new vertex order.
    std::vector<Rect> bounds_;
    std::vector<std::vector<size_t>> groups_;
    std::vector<Vertex> reordered_;
    int width_ = 0;
    int height_ = 0;
    bool begun_ = false;
    bool clipped_ = false;
    bool lastRunHasLargePlain_ = false;
    Rect clip_;
    int lastDrawCalls_ = 0;
    bool warned_ = false;
};
