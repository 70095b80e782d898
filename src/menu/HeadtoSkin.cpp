/*
 * Reapplies the material and both tints whenever the object is enabled, skipping references left
 * unset.
 */
#include "menu/HeadtoSkin.h"

#include "platform/render/SkinnedMeshRenderer.h"

void HeadtoSkin::OnEnable() {
    if (skinnedMeshRenderer && material) skinnedMeshRenderer->sharedMaterial = material;
    if (Lag) Lag->material()->color = LagColor;
    if (foot) foot->material()->color = LagColor;
}
