// Camera maths in the left-handed world: screen and viewport points, rays, and Camera::main.
#include <tuple>

#include "RenderTestSupport.h"

using namespace rendertest;

namespace {

using CameraTest = RenderTest;

// Distance from a point to the line of a ray.
float DistanceToRay(const Ray& ray, const Vector3& p) {
    const Vector3 d = p - ray.origin;
    // Takes away the part of d that runs along the ray and measures what is left. This is right
    // only for a direction of length 1. The ray counts as an endless line, so a point behind its
    // origin can also give 0.
    return (d - ray.direction * Vector3::Dot(d, ray.direction)).magnitude();
}

TEST_F(CameraTest, PointsAheadLandWhereTheLeftHandedAxesSay) {
    Camera* cam = MakeCamera({0, 0, 0});
    // The test screen is 1280 by 720, so a point straight ahead lands at (640, 360). The z of a
    // screen point is the distance along the view direction in world units.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 640.0f) << "+x is to the right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 360.0f) << "+y is up, screen y grows upwards";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";

    // Turned 90 degrees to the right the camera looks along +x, and -z is on its right.
    cam->transform()->SetEulerAngles({0, 90, 0});
    const Vector3 ahead = cam->WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(ahead.x, 640.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, -1}).x, 640.0f);

    // Pitched down 90 degrees it looks along -y with +z at the top of the screen.
    cam->transform()->SetEulerAngles({90, 0, 0});
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -10, 0}).y, 360.0f, 1e-2f);
    EXPECT_GT(cam->WorldToScreenPoint({0, -10, 1}).y, 360.0f);
}

TEST_F(CameraTest, FieldOfViewIsVertical) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->fieldOfView = 90.0f;
    // At 45 degrees up the point sits on the top edge; at 45 degrees sideways it is inside the
    // wider-than-tall screen.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}).y, 720.0f, 1e-2f);
    // The vertical field of view sets the scale for both axes. At 90 degrees half the height, 360
    // pixels, equals a slope of 1, so 10 to the side at a depth of 10 lands 360 pixels from the
    // centre.
    const float side = cam->WorldToScreenPoint({10, 0, 10}).x;
    EXPECT_NEAR(side, 640.0f + 360.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    // Each entry holds position, Euler angles, viewport rectangle and whether the camera is
    // orthographic. The third adds roll and a partial viewport, and the last looks straight down
    // without perspective.
    const std::vector<std::tuple<Vector3, Vector3, Rect, bool>> cameras = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, false},
        {{5, 12, -30}, {20, -35, 0}, {0, 0, 1, 1}, false},
        {{-3, 2, 7}, {-10, 140, 15}, {0.5f, 0.25f, 0.5f, 0.5f}, false},
        {{1, 50, 1}, {90, 0, 0}, {0, 0, 1, 1}, true},
    };
    const std::vector<Vector3> offsets = {{0, 0, 8}, {3, -2, 20}, {-6, 4, 55}, {0.5f, 0.5f, 1}};
    for (const auto& [pos, euler, rect, ortho] : cameras) {
        Camera* cam = MakeCamera(pos, euler);
        cam->rect = rect;
        cam->orthographic = ortho;
        cam->orthographicSize = 25.0f;
        for (const Vector3& local : offsets) {
            // The offsets are in camera space with a positive z, so the points lie ahead of the
            // camera whatever its pose, and local.z is the depth expected on screen.
            const Vector3 world = cam->transform()->TransformPoint(local);
            const Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            const Vector3 back = cam->ScreenToWorldPoint(screen);
            // Rounding errors grow with distance, so the tolerance does too: 0.018 at a depth of 8
            // and 0.112 at 55.
            EXPECT_LT(Vector3::Distance(back, world), 2e-3f * (1.0f + local.z));
            const Ray ray = cam->ScreenPointToRay(screen);
            EXPECT_LT(DistanceToRay(ray, world), 2e-3f * (1.0f + local.z));
            // DistanceToRay would accept a ray that points backwards, so the direction is checked
            // separately.
            EXPECT_GT(Vector3::Dot(ray.direction, cam->transform()->forward()), 0.0f);
            const Vector3 vp = cam->WorldToViewportPoint(world);
            const Vector3 viaViewport = cam->ViewportToScreenPoint(vp);
            EXPECT_NEAR(viaViewport.x, screen.x, 1e-2f);
            EXPECT_NEAR(viaViewport.y, screen.y, 1e-2f);
        }
        Object::Destroy(cam->gameObject());
        engine.RunFrame(0.01);
    }
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraOnScreen) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    const Rect px = cam->pixelRect();
    EXPECT_FLOAT_EQ(px.x, 640.0f);
    EXPECT_FLOAT_EQ(px.width, 640.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
    // The camera covers the right half of the screen, from 640 to 1280, and its centre is at 960.
    // In viewport coordinates the same point is 0.5, because those are relative to the camera's
    // own rectangle.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 960.0f, 1e-2f);
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 10}).x, 0.5f, 1e-4f);
    // Rectangles hanging off the screen are cut to it.
    cam->rect = {0.75f, -0.5f, 1.0f, 1.0f};
    // In x the rectangle runs from 0.75 to 1.75 and is cut at 1, which leaves 0.25 * 1280 = 320.
    // In y it runs from -0.5 to 0.5 and is cut at 0, which leaves 0.5 * 720 = 360.
    EXPECT_FLOAT_EQ(cam->pixelRect().width, 320.0f);
    EXPECT_FLOAT_EQ(cam->pixelRect().height, 360.0f);
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheDepthRange) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200.0f;
    // The matrices apply from right to left: world to camera first, then projection. After the
    // perspective divide the near plane must be at -1 and the far plane at 1.
    const Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 200.0f}).z, 1.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // This camera is created before the others but has another tag, so being first is not enough
    // to become main.
    Camera* other = MakeCamera({0, 0, 0}, {}, "Untagged");
    Camera* first = MakeCamera({0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Switching off the whole object must take its camera out of the choice just as disabling the
    // component does.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);

    // Drawing order: depth first, then the order the cameras were enabled in.
    other->depth = 5.0f;
    // first was enabled again before this line and second becomes active only here, so first
    // precedes second at equal depth. other has been enabled the longest, yet its depth of 5 puts
    // it last.
    second->gameObject()->SetActive(true);
    const std::vector<Camera*> all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], second);
    EXPECT_EQ(all[2], other);
}

TEST_F(CameraTest, CameraKeptAcrossSceneLoadsStaysMain) {
    Camera* cam = MakeCamera({0, 0, 0});
    Object::DontDestroyOnLoad(cam->gameObject());
    EXPECT_EQ(Camera::main(), cam);
    // The camera must stay registered through the load, not just stay alive, for Camera::main to
    // find it again.
    engine.LoadSceneNow(0);
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
