/*
 * Collects one camera's draw items, dropping those without a mesh, material or triangles; items
 * hold raw pointers and own nothing.
 */
#include "platform/render/DrawList.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

void DrawList::Add(const Mesh* mesh, const Material* material, const Matrix4x4& model, float distance,
                   const Renderer* renderer) {
    if (!mesh || !material || mesh->triangleCount() == 0) return;
    items_.push_back({mesh, material, model, distance, renderer});
}

void DrawList::Clear() {
    items_.clear();
    counts = {};
}
