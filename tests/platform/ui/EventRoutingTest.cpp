// Event routing: topmost target wins, CanvasGroups and raycastTarget let pointers through, clicks
// need down and up on one object, drags begin after the threshold and drop on what lies under the
// pointer, enter/exit follow the hierarchy, SDL mouse and finger events arrive converted.
#include <SDL.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Points at the running test's log. AddComponent<Recorder>() takes no arguments, so recorders find
// the log through this pointer; while it is null, events are not noted.
std::vector<std::string>* gLog = nullptr;

/// Writes "<object>:<event>" for every event it gets.
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IScrollHandler {
public:
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    // The press is the one event that stores pointer id and position, so tests can still read them
    // after the release.
    void OnPointerDown(const PointerEventData& e) override {
        Note("down");
        lastId = e.pointerId;
        lastPosition = e.position;
    }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
    void OnDrag(const PointerEventData& e) override {
        Note("drag");
        dragDelta += e.delta;
    }
    void OnEndDrag(const PointerEventData&) override { Note("end"); }
    void OnDrop(const PointerEventData& e) override {
        Note("drop");
        dropped = e.pointerDrag.get();
    }
    void OnScroll(const PointerEventData& e) override {
        Note("scroll");
        scroll = e.scrollDelta;
    }

    // Starts at a value that no pointer in these tests uses (-1 is the mouse, fingers count from
    // 0), so a press that never came shows up.
    int lastId = -99;
    Vector2 lastPosition;
    Vector2 dragDelta;
    Vector2 scroll;
    GameObject* dropped = nullptr;

private:
    void Note(const char* what) {
        if (gLog) gLog->push_back(gameObject()->name() + ":" + what);
    }
};

}  // namespace

class EventRoutingTest : public UiFixture {
protected:
    EventRoutingTest() { gLog = &log; }
    // Clears the pointer before the log member and then the UiFixture base are destroyed, so
    // recorders that still get events while the base tears down write nothing into a dead vector.
    ~EventRoutingTest() override { gLog = nullptr; }

    // The image gives the pointer something to hit, and the Recorder on the same object receives
    // the events; an image alone would be hit but record nothing.
    Recorder* MakeTarget(Transform* parent, const std::string& name, float x, float y, float w, float h) {
        Image* img = MakeImage(parent, name, x, y, w, h);
        return img->gameObject()->AddComponent<Recorder>();
    }
    std::string Joined() const {
        std::string s;
        for (const auto& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }

    std::vector<std::string> log;
};

TEST_F(EventRoutingTest, TopmostTargetWins) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    MakeTarget(low->transform(), "Back", 0, 0, 400, 400);
    MakeTarget(low->transform(), "Front", 100, 100, 100, 100);  // later sibling: on top
    MakeTarget(high->transform(), "Overlay", 300, 300, 100, 100);
    Frame();
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(150, 150))->name(), "Front");
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(50, 50))->name(), "Back");
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(350, 350))->name(), "Overlay");  // higher sort order
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(900, 600)), nullptr);
    // Raising the low canvas above the other changes the winner where they overlap.
    low->sortOrder = 10;
    // (350, 350) lies in both Back and Overlay; order 10 now beats 5, and the new order counts
    // without another Frame.
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(350, 350))->name(), "Back");

    EventSystem::Tap(Vector2(150, 150), 0);
    Frame();
    // The closing exit comes because a tap acts as a finger: its pointer ends with the release, so
    // nothing hovers afterwards.
    EXPECT_EQ(Joined(), "Front:enter Front:down Front:up Front:click Front:exit");
}

TEST_F(EventRoutingTest, GroupsAndTargetFlagsLetPointersThrough) {
    Canvas* canvas = MakeCanvas();
    MakeTarget(canvas->transform(), "Back", 0, 0, 400, 400);
    GameObject* panel = MakeRect(canvas->transform(), "Panel", 0, 0, 400, 400);
    Recorder* front = MakeTarget(panel->transform(), "Front", 100, 100, 100, 100);
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    const Vector2 p(150, 150);
    EXPECT_EQ(EventSystem::RaycastAt(p)->name(), "Front");
    // The flag sits on the parent panel but also takes Front, its child, out of the hit test.
    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastAt(p)->name(), "Back");
    group->blocksRaycasts = true;
    group->interactable = false;  // still blocks; only widgets stop reacting
    EXPECT_EQ(EventSystem::RaycastAt(p)->name(), "Front");
    // The group blocks again at this point, yet the pointer reaches Back: a group has no surface
    // of its own, and the panel's one image has just been excluded.
    front->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::RaycastAt(p)->name(), "Back");
    front->GetComponent<Image>()->raycastTarget = true;
    panel->SetActive(false);
    EXPECT_EQ(EventSystem::RaycastAt(p)->name(), "Back");
}

TEST_F(EventRoutingTest, MasksCutPointerHits) {
    Canvas* canvas = MakeCanvas();
    MakeTarget(canvas->transform(), "Back", 0, 0, 600, 600);
    GameObject* viewport = MakeRect(canvas->transform(), "Viewport", 100, 100, 100, 100);
    viewport->AddComponent<RectMask2D>();
    // Content spans x = 100 to 400 on the canvas, the viewport just 100 to 200. The probe at x =
    // 350 is inside Content's rectangle but outside the mask, so it falls through to Back.
    MakeTarget(viewport->transform(), "Content", 0, 0, 300, 100);  // sticks out to the right
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(150, 150))->name(), "Content");
    EXPECT_EQ(EventSystem::RaycastAt(Vector2(350, 150))->name(), "Back");
}

TEST_F(EventRoutingTest, ClickNeedsDownAndUpOnTheSameObject) {
    Canvas* canvas = MakeCanvas();
    MakeTarget(canvas->transform(), "A", 0, 0, 100, 100);
    MakeTarget(canvas->transform(), "B", 200, 0, 100, 100);
    Frame();
    EventSystem::InjectPointer(0, Vector2(50, 50), true);
    EventSystem::InjectPointer(0, Vector2(250, 50), false);
    Frame();
    // The press belongs to A (up goes there); B gets no click, and neither does A.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:up"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:click"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:down"), 0);
    log.clear();
    // Down and up on A, even when moved within it, clicks once.
    EventSystem::InjectPointer(0, Vector2(20, 20), true);
    Frame();
    EventSystem::InjectPointer(0, Vector2(22, 21), true);
    Frame();
    EventSystem::InjectPointer(0, Vector2(22, 21), false);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 1);
}

TEST_F(EventRoutingTest, ChildWithoutHandlersPassesEventsToItsAncestor) {
    Canvas* canvas = MakeCanvas();
    Recorder* button = MakeTarget(canvas->transform(), "Button", 0, 0, 200, 100);
    MakeImage(button->transform(), "Label", 10, 10, 50, 50);  // drawn on top, no handlers
    // (20, 20) lies on the Label, which spans 10 to 60 and covers the button there. It has no
    // handlers, so the search goes up to Button, which gets the full sequence with the tap's id 3
    // and its position unchanged.
    EventSystem::Tap(Vector2(20, 20), 3);
    Frame();
    EXPECT_EQ(Joined(), "Button:enter Button:down Button:up Button:click Button:exit");
    EXPECT_EQ(button->lastId, 3);
    EXPECT_EQ(button->lastPosition, Vector2(20, 20));
}

TEST_F(EventRoutingTest, DragBeginsAfterThresholdAndDropsOnTarget) {
    Canvas* canvas = MakeCanvas();
    Recorder* source = MakeTarget(canvas->transform(), "Source", 0, 0, 100, 100);
    Recorder* slot = MakeTarget(canvas->transform(), "Slot", 300, 0, 100, 100);
    EventSystem* es = EventSystem::Install();
    es->pixelDragThreshold = 10;
    EventSystem::InjectPointer(0, Vector2(50, 50), true);
    // The distance from the press is sqrt(25 + 4), about 5.4, under the threshold of 10: the
    // pointer counts as pressed but not as dragging.
    EventSystem::InjectPointer(0, Vector2(55, 52), true);  // below the threshold
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Source:begin"), 0);
    EXPECT_TRUE(es->FindPointer(0)->pressed);
    EXPECT_FALSE(es->FindPointer(0)->dragging);
    // This is 100 units from the press, so the drag begins. Deltas are summed from the last
    // position before it, (55, 52): up to (350, 50) that makes 350 - 55 = 295 and 50 - 52 = -2,
    // without the first small step.
    EventSystem::InjectPointer(0, Vector2(150, 50), true);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Source:begin"), 1);
    EXPECT_TRUE(es->FindPointer(0)->dragging);
    EventSystem::InjectPointer(0, Vector2(350, 50), true);
    EventSystem::InjectPointer(0, Vector2(350, 50), false);
    Frame();
    EXPECT_EQ(slot->dropped, source->gameObject());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Slot:drop"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Source:end"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Source:click"), 0);
    // Drag deltas add up to the whole movement after the press.
    EXPECT_EQ(source->dragDelta, Vector2(295, -2));
    // Order at release: up on the pressed object, drop, end.
    const auto at = [&](const char* e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
    // The lambda gives the index of the first match, or the log's size if there is none. A missing
    // up or drop therefore fails one of these checks, and a missing end was already ruled out by
    // the count above.
    EXPECT_LT(at("Source:up"), at("Slot:drop"));
    EXPECT_LT(at("Slot:drop"), at("Source:end"));
    EXPECT_EQ(es->FindPointer(0), nullptr);  // the finger is gone
}

TEST_F(EventRoutingTest, EnterAndExitFollowTheHierarchy) {
    Canvas* canvas = MakeCanvas();
    Recorder* panel = MakeTarget(canvas->transform(), "Panel", 0, 0, 400, 200);
    MakeTarget(panel->transform(), "Left", 0, 0, 100, 100);
    MakeTarget(panel->transform(), "Right", 200, 0, 100, 100);
    // Not pressed, so this just hovers. Enter goes from parent to child, exit from child to
    // parent, and a move between siblings touches just the part of the chain that differs.
    EventSystem::InjectPointer(-1, Vector2(50, 50), false);  // mouse hovers
    Frame();
    EXPECT_EQ(Joined(), "Panel:enter Left:enter");
    log.clear();
    EventSystem::InjectPointer(-1, Vector2(250, 50), false);
    Frame();
    EXPECT_EQ(Joined(), "Left:exit Right:enter");  // the shared parent stays entered
    log.clear();
    EventSystem::InjectPointer(-1, Vector2(900, 600), false);
    Frame();
    EXPECT_EQ(Joined(), "Right:exit Panel:exit");
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(-1));
}

TEST_F(EventRoutingTest, SdlMouseAndFingersArriveAsPointers) {
    Canvas* canvas = MakeCanvas();
    Recorder* bottom = MakeTarget(canvas->transform(), "Bottom", 0, 0, 1280, 100);
    Recorder* top = MakeTarget(canvas->transform(), "Top", 0, 620, 1280, 100);
    SDL_Event e{};
    // SDL's y = 700 from the top is y = 20 from the bottom.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 700;
    EventSystem::HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    EventSystem::HandleEvent(e);
    // Mouse events SDL makes from touches are not a second pointer.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.type = SDL_MOUSEBUTTONDOWN;
    EventSystem::HandleEvent(e);
    Frame();
    EXPECT_EQ(bottom->lastId, -1);
    EXPECT_EQ(bottom->lastPosition, Vector2(640, 20));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Bottom:click"), 1);
    // Two button-down events were sent; a count of one shows that the touch-made one was ignored.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Bottom:down"), 1);

    // Two fingers: the first down gets id 0, the second id 1; a lifted finger's id is reused.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    // SDL's finger ids are arbitrary numbers, so they are mapped to small pointer ids. Finger
    // positions are fractions of the window measured from the top left: y = 0.05 becomes 720 *
    // 0.95 = 684, inside Top, which starts at 620.
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.05f;  // near the top
    EventSystem::HandleEvent(f);
    Frame();
    EXPECT_EQ(top->lastId, 0);
    EXPECT_NEAR(top->lastPosition.y, 720 * 0.95f, 1e-3f);
    f.tfinger.fingerId = 78;
    // 0.95 from the top is 36 units from the bottom, inside Bottom.
    f.tfinger.y = 0.95f;
    EventSystem::HandleEvent(f);
    Frame();
    EXPECT_EQ(bottom->lastId, 1);
    // Lifting finger 77 frees id 0 while finger 78 still holds 1, so finger 79 gets 0 and not 2.
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 77;
    EventSystem::HandleEvent(f);
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 79;
    f.tfinger.y = 0.05f;
    EventSystem::HandleEvent(f);
    Frame();
    EXPECT_EQ(top->lastId, 0);

    // The wheel scrolls what is under the mouse.
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // No position is set on the wheel event; the target comes from the last mouse position, (640,
    // 20) in Bottom, which is kept after the button is released and is not moved by the fingers.
    w.wheel.y = 2;
    EventSystem::HandleEvent(w);
    Frame();
    EXPECT_EQ(bottom->scroll, Vector2(0, 2));
}
