#pragma once
// Shared pieces of the renderer tests: an engine with an empty active scene, and quick builders for
// cameras and mesh objects.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        RenderSettings::Reset();
        SceneManager::RegisterScene(0, "Empty", [](Scene&) {});
        engine.LoadSceneNow(0);
    }

    /// A camera at `position` looking along the Euler angles (degrees), tagged MainCamera.
    Camera* MakeCamera(const Vector3& position, const Vector3& euler = Vector3::zero(), const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    MeshRenderer* MakeCube(const Vector3& position, float size = 1.0f, int layer = 0) {
        GameObject* go = GameObject::Create("Cube");
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = MeshBuilder::Cube(Vector3::one() * size);
        return r;
    }

    Engine engine;
};

}  // namespace rendertest
