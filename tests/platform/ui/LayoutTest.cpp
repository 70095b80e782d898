// Rectangles of interface objects: anchors, pivots, stretching, offsets, rotation and scale from the
// Transform, the parent chain, and canvas scaling from the 1280x720 reference at other resolutions.
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// The expectations are non-fatal, so one bad number still lets the other three and the remaining
// cases report; what names the failing case in the output.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

}  // namespace

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveScreenRect) {
    // Parent: 400x200 at (100, 50) on a 1280x720 canvas of scale 1.
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeRect(canvas->transform(), "Parent", 100, 50, 400, 200);
    struct Case {
        const char* name;
        Vector2 aMin, aMax, pivot, pos, size;
        Rect screen;  // expected
    };
    // The screen corner is the anchor point plus pos minus pivot times size. For the offset centre
    // case the anchor point is (300, 150), so (330, 130) less (50, 20) gives (280, 110). Where the
    // anchors differ, size is added to their span: 400x200 with (-20, -20) gives 380x180.
    const Case cases[] = {
        {"centre anchor, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"centre anchor, offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {100, 40}, {280, 110, 100, 40}},
        {"top-right anchor, top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {440, 220, 50, 20}},
        {"lower-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {105, 55, 10, 10}},
        {"full stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
        {"horizontal stretch along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 30}, {100, 58, 400, 30}},
        {"stretch with a shifted pivot keeps size", {0, 0}, {1, 1}, {0, 1}, {15, 0}, {0, 0}, {115, 50, 400, 200}},
    };
    // Each row makes a new child, so no anchors, pivot or size carry over from the row before.
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.name, parent->transform());
        RectTransform* rt = RectTransform::Ensure(go);
        rt->anchorMin = c.aMin;
        rt->anchorMax = c.aMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        ExpectRect(rt->screenRect(), c.screen.x, c.screen.y, c.screen.width, c.screen.height, c.name);
        // rect() is in the object's own space with the pivot at the origin.
        const Rect local = rt->rect();
        // The left edge lies pivot.x widths left of the origin, -50 for a centred pivot and a
        // width of 100. Screen width can stand in for local width only because nothing here is
        // scaled.
        EXPECT_NEAR(local.x, -c.pivot.x * c.screen.width, 1e-3f) << c.name;
        EXPECT_NEAR(local.height, c.screen.height, 1e-3f) << c.name;
    }
}

TEST_F(LayoutTest, OffsetsMoveOneCornerAndKeepTheOther) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeRect(canvas->transform(), "Parent", 0, 0, 200, 100);
    RectTransform* rt = RectTransform::Ensure(GameObject::Create("Child", parent->transform()));
    rt->Stretch();
    // An off-centre pivot makes the position correction differ from the size correction. Moving
    // the left edge by 10 narrows the width from 200 to 190, and the pivot must travel from 50 to
    // 57.5, not by the full 10.
    rt->pivot = Vector2(0.25f, 0.75f);
    rt->SetOffsetMin(Vector2(10, 20));
    ExpectRect(rt->screenRect(), 10, 20, 190, 80, "after offsetMin");
    // The upper right corner goes from (200, 100) to (170, 95) while the lower left stays at (10,
    // 20), leaving 160x75.
    rt->SetOffsetMax(Vector2(-30, -5));
    ExpectRect(rt->screenRect(), 10, 20, 160, 75, "after offsetMax");
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -5));
    // The horizontal anchors are still 200 apart, so a width of 50 means a sizeDelta.x of -150 and
    // not 50.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 50);
    EXPECT_NEAR(rt->screenRect().width, 50, 1e-3f);
}

TEST_F(LayoutTest, RotationAndScaleComeFromTheTransformAndChain) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeRect(canvas->transform(), "Parent", 600, 300, 100, 100);
    parent->transform()->SetLocalScale(Vector3(2, 2, 1));  // scales around its pivot (lower-left)
    RectTransform* child = RectTransform::Ensure(GameObject::Create("Child", parent->transform()));
    child->Place(Vector2(0.5f, 0.5f), Vector2(40, 20));
    child->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
    Vector3 c[4];
    child->GetWorldCorners(c);
    // Child centre: parent pivot (600,300) + 2 * (50,50); a quarter turn makes it 40 wide, 80 tall.
    const Rect r = child->screenRect();
    ExpectRect(r, 700 - 20, 400 - 40, 40, 80, "rotated child");
    // Lower-left corner of the unrotated rectangle (-20,-10) turned a quarter anticlockwise, scaled 2.
    EXPECT_NEAR(c[0].x, 700 + 20, 1e-3f);
    EXPECT_NEAR(c[0].y, 400 - 40, 1e-3f);
    Vector2 local;
    // The way back undoes both steps: 30 pixels above the centre turns into 30 along local x, and
    // halving for the parent's scale gives 15. The assertion is fatal because local is read next.
    ASSERT_TRUE(child->ScreenPointToLocalPoint(Vector2(700, 400 + 30), local));
    EXPECT_NEAR(local.x, 15, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // Both answers would flip if the rotation were ignored: turned, the child reaches 40 pixels up
    // and 20 sideways from (700, 400); unturned, it would reach 20 up and 40 sideways.
    EXPECT_TRUE(child->ContainsScreenPoint(Vector2(700, 435)));
    EXPECT_FALSE(child->ContainsScreenPoint(Vector2(730, 400)));
}

TEST_F(LayoutTest, ObjectWithoutRectTransformFillsItsParent) {
    Canvas* canvas = MakeCanvas();
    GameObject* parent = MakeRect(canvas->transform(), "Parent", 10, 20, 300, 40);
    GameObject* plain = GameObject::Create("Plain", parent->transform());
    // The plain object has no rectangle of its own, so its frame must come out equal to the
    // parent's, offset included.
    ExpectRect(RectTransform::FrameOf(plain).ScreenBounds(), 10, 20, 300, 40, "plain child");
}

TEST_F(LayoutTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float match;
        CanvasScaler::MatchMode mode;
        float scale;
    };
    // A match of 0 follows the width ratio and 1 the height ratio. At 2560x720 these are 2 and 1;
    // Expand takes the smaller and Shrink the larger. The Expand row also shows that match is not
    // used there, since 0 would give 2.
    const Case cases[] = {
        {1280, 720, 0.5f, CanvasScaler::MatchMode::MatchWidthOrHeight, 1.0f},
        {2560, 1440, 0.5f, CanvasScaler::MatchMode::MatchWidthOrHeight, 2.0f},
        {1920, 1080, 0.0f, CanvasScaler::MatchMode::MatchWidthOrHeight, 1.5f},
        // Wider than 16:9: width ratio 2, height ratio 1; halfway in log space is sqrt(2).
        {2560, 720, 0.5f, CanvasScaler::MatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
        {2560, 720, 1.0f, CanvasScaler::MatchMode::MatchWidthOrHeight, 1.0f},
        {2560, 720, 0.0f, CanvasScaler::MatchMode::Expand, 1.0f},
        {2560, 720, 0.0f, CanvasScaler::MatchMode::Shrink, 2.0f},
        {800, 600, 1.0f, CanvasScaler::MatchMode::MatchWidthOrHeight, 600.0f / 720.0f},
    };
    Canvas* canvas = MakeCanvas();
    // uiScaleMode is left at its default here, and the table holds only if that default scales
    // from the reference resolution.
    CanvasScaler* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    // A 100x100 button anchored at the lower-right corner, 20 units in.
    RectTransform* button = RectTransform::Ensure(GameObject::Create("Button", canvas->transform()));
    button->Place(Vector2(1, 0), Vector2(100, 100), Vector2(-20, 20), Vector2(1, 0));
    for (const Case& c : cases) {
        // Every row sets the size, match and mode anew on one shared scaler, so rows can be
        // reordered. The fixture's destructor puts the screen back to 1280x720 for later tests.
        Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.mode;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // The canvas is measured in units, not pixels: 800 pixels at a scale of 600/720 are 960
        // units.
        EXPECT_NEAR(canvas->size().x, c.w / c.scale, 1e-2f);
        const Rect r = button->screenRect();
        // The inset scales along with the button. At 2560x720 and scale 2 the right edge is at
        // 2520, the bottom at 40 and the width is 200 pixels.
        EXPECT_NEAR(r.xMax(), c.w - 20 * c.scale, 1e-2f);
        EXPECT_NEAR(r.y, 20 * c.scale, 1e-2f);
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-2f);
    }
    // The screen is still 800x600 from the last row, so getting exactly 1.25 shows that the
    // resolution no longer matters.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1.25f;
    EXPECT_NEAR(canvas->scaleFactor(), 1.25f, 1e-6f);
}
