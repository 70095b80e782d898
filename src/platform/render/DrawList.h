#pragma once
// DrawList: what one camera draws in one frame, as mesh + material + matrix items, with the
// culling counts that produced it.
#include <vector>

#include "platform/math/Matrix4x4.h"

class Mesh;
class Material;
class Renderer;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 model;
    /// Metres from the camera to the item's bounds centre (transparent items draw far to near).
    float distance = 0.0f;
    const Renderer* renderer = nullptr;
};

struct CullCounts {
    int considered = 0;
    int visible = 0;
    int culledByLayer = 0;
    int culledByDistance = 0;
    int culledByLod = 0;
    int culledByFrustum = 0;
};

class DrawList {
public:
    void Add(const Mesh* mesh, const Material* material, const Matrix4x4& model, float distance,
             const Renderer* renderer);
    void Clear();
    const std::vector<DrawItem>& items() const { return items_; }
    int size() const { return static_cast<int>(items_.size()); }
    CullCounts counts;

private:
    std::vector<DrawItem> items_;
};
