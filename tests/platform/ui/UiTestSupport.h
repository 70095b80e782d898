#pragma once
// Shared pieces of the interface tests: a fixture with its own engine, a 1280x720 screen and a
// settings file in a fresh folder, and builders for canvases and widgets placed by screen pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "support/TempDir.h"

namespace uitest {

inline constexpr double kFrame = 1.0 / 60.0;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        LaunchOptions options;
        options.headless = true;
        options.configFile = dir_.path() + "/settings.json";
        Application::SetOptionsForTest(options);
        Screen::SetSize(1280, 720);
    }
    ~UiFixture() override {
        Screen::SetSize(1280, 720);
        Application::SetOptionsForTest(LaunchOptions{});
    }

    void Frame(int frames = 1) { engine.RunFrames(frames, kFrame); }

    /// A root canvas without a scaler (one canvas unit per pixel).
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* go = GameObject::Create(name);
        RectTransform::Ensure(go);
        Canvas* c = go->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    /// A child placed by its lower-left corner and size in parent units (anchored at the parent's
    /// lower-left corner).
    GameObject* MakeRect(Transform* parent, const std::string& name, float x, float y, float w, float h) {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* rt = RectTransform::Ensure(go);
        rt->Place(Vector2(0, 0), Vector2(w, h), Vector2(x, y), Vector2(0, 0));
        return go;
    }

    Image* MakeImage(Transform* parent, const std::string& name, float x, float y, float w, float h) {
        return MakeRect(parent, name, x, y, w, h)->AddComponent<Image>();
    }

private:
    TempDir dir_;

protected:
    Engine engine;
};

/// Whether the screen point lies on one of the list's quads (their two triangles).
inline bool Covered(const std::vector<UiQuad>& quads, Vector2 p) {
    const auto inTri = [](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
        const auto cross = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos) && (d1 != 0 || d2 != 0 || d3 != 0);
    };
    for (const UiQuad& q : quads)
        if (inTri(p, q.corners[0], q.corners[1], q.corners[2]) || inTri(p, q.corners[0], q.corners[2], q.corners[3]))
            return true;
    return false;
}

}  // namespace uitest
