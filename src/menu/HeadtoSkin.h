#pragma once
// HeadtoSkin: gives a model's legs and feet the skin colour of its head.
#include "platform/core/Core.h"
#include "platform/render/Material.h"

class SkinnedMeshRenderer;

class HeadtoSkin : public Behaviour {
public:
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer;
    Ref<SkinnedMeshRenderer> Lag;
    Ref<SkinnedMeshRenderer> foot;
    MaterialPtr material;
    Color LagColor = Color::white();

    void OnEnable() override;
};
