// Widgets driven through the event system like a player would: button tints and clicks, slider
// values, toggle groups, dropdown picking, input field typing and content rules, scroll positions.
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiTestSupport.h"

using namespace uitest;

// Feeds pointer, key, text and wheel input to UI widgets and checks the resulting values, tints,
// callbacks and layout. googletest constructs this fixture anew for every test, so each one starts
// with its own canvas. The tests place widgets on that canvas with x, y, width and height, inject
// input at points worked out from those numbers, and run Frame() before checking what the input
// did. The y axis points up, and pointer id -1 stands for the mouse while 0 stands for a finger.
// Direct calls such as SetValue or Click() are checked straight away, without a frame.
class WidgetTest : public UiFixture {
protected:
    WidgetTest() { canvas = MakeCanvas(); }
    Canvas* canvas;
};

TEST_F(WidgetTest, ButtonTintsByStateAndClicksOnce) {
    Image* img = MakeImage(canvas->transform(), "Button", 100, 100, 200, 80);
    Button* b = img->gameObject()->AddComponent<Button>();
    // With no fade the tint reaches its target within one frame, so the colours below can be
    // compared exactly.
    b->colors.fadeDuration = 0.0f;
    b->colors.highlightedColor = Color(0.9f, 0.9f, 0.9f);
    b->colors.pressedColor = Color(0.5f, 0.5f, 0.5f);
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    // The button covers x 100 to 300 and y 100 to 180, which puts its middle at (200, 140).
    const Vector2 centre(200, 140);
    // An unpressed mouse over the button is a hover. The press and release that follow stay at the
    // same point, so the tint has to go from highlighted to pressed and back to highlighted.
    EventSystem::InjectPointer(-1, centre, false);
    Frame();
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(img->tint(), Color(0.9f, 0.9f, 0.9f));
    EventSystem::InjectPointer(-1, centre, true);
    Frame();
    EXPECT_EQ(img->tint(), Color(0.5f, 0.5f, 0.5f));
    // The press alone must not count as a click; the counter moves only after the release.
    EXPECT_EQ(clicks, 0);
    EventSystem::InjectPointer(-1, centre, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint(), Color(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(img->color, Color::white());  // the game's own colour is left alone

    // A group that forbids interaction disables it: greyed, no clicks from pointers or Click().
    CanvasGroup* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Frame();
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(img->tint(), b->colors.disabledColor);
    // Both ways of clicking are tried while the group blocks them, and the count has to stay at 1
    // after the frame.
    EventSystem::Tap(centre);
    b->Click();
    Frame();
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    // There is no Frame() between lifting the block and this call, so Click() has to see the
    // group's new setting at once rather than a state refreshed per frame.
    b->Click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, ButtonTintFadesOverRealTime) {
    Image* img = MakeImage(canvas->transform(), "Button", 0, 0, 100, 100);
    Button* b = img->gameObject()->AddComponent<Button>();
    b->colors.fadeDuration = 0.2f;
    b->colors.pressedColor = Color(0.0f, 0.0f, 0.0f);
    EventSystem::InjectPointer(0, Vector2(50, 50), true);
    // Frames last 1/60 s, so the 0.2 s fade takes 12 of them. After 6 the red channel has gone
    // from 1 to about 0.5, and the tolerance leaves room for a frame's difference in when the fade
    // starts.
    Frame(6);  // 0.1 s: halfway
    EXPECT_NEAR(img->tint().r, 0.5f, 0.05f);
    // That makes 18 frames in all, or 0.3 s, well past the end of the fade, so the final colour
    // must be exact.
    Frame(12);
    EXPECT_EQ(img->tint(), Color(0, 0, 0));
}

TEST_F(WidgetTest, SliderClampsRoundsAndFollowsDrags) {
    // The track runs from x 100 to 500, so with a range of 0 to 10 each unit of value is 40 units
    // of screen. The handle area stretches over the whole track, which lets the handle's centre
    // travel the full 400 units.
    GameObject* go = MakeRect(canvas->transform(), "Slider", 100, 100, 400, 40);
    go->AddComponent<Image>();
    GameObject* area = GameObject::Create("Handle Area", go->transform());
    RectTransform::Ensure(area)->Stretch();
    GameObject* handle = GameObject::Create("Handle", area->transform());
    RectTransform* hrt = RectTransform::Ensure(handle);
    hrt->sizeDelta = Vector2(20, 0);
    handle->AddComponent<Image>();
    GameObject* fill = GameObject::Create("Fill", go->transform());
    RectTransform::Ensure(fill)->Stretch();
    Slider* s = go->AddComponent<Slider>();
    s->handleRect = hrt;
    s->fillRect = fill->GetComponent<RectTransform>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> changes;
    s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    struct Case {
        bool whole;
        float set, expect;
    };
    // The cases cover a plain value, clamping at both ends, and rounding to the nearest whole
    // number. The last one, 1e9, must still end at 10 with whole numbers on. It also leaves the
    // slider at 10 with wholeNumbers set, and the steps below depend on both.
    for (const Case& c : {Case{false, 3.3f, 3.3f}, Case{false, -5, 0}, Case{false, 12, 10}, Case{true, 3.4f, 3},
                          Case{true, 3.6f, 4}, Case{true, 1e9f, 10}}) {
        s->wholeNumbers = c.whole;
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expect) << "set " << c.set;
    }
    // The cases above have already filled this list, so it is emptied before checking that setting
    // the same value reports nothing.
    changes.clear();
    s->SetValue(10);  // unchanged: no call
    EXPECT_TRUE(changes.empty());
    s->SetValueWithoutNotify(2);
    EXPECT_TRUE(changes.empty());
    // The silent setter must still move the handle: 2 of 10 is a fifth of the track, so its centre
    // lies at 100 + 80 = 180.
    EXPECT_NEAR(hrt->screenRect().center().x, 100 + 400 * 0.2f, 1e-3f);

    // Press a quarter along, drag to three quarters: whole numbers follow the pointer at once.
    EventSystem::InjectPointer(0, Vector2(200, 120), true);
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 2.0f);  // 2.5 rounds to even
    // Here (401 - 100) / 400 * 10 is 7.525, which rounds to 8 without landing on a tie. The move
    // and the release come before a single frame, so the drag's last position must count even
    // though the pointer is already up.
    EventSystem::InjectPointer(0, Vector2(401, 120), true);
    EventSystem::InjectPointer(0, Vector2(401, 120), false);
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 8.0f);
    EXPECT_NEAR(hrt->screenRect().center().x, 100 + 400 * 0.8f, 1e-3f);
    // The fill ends where the handle is centred, at 100 + 320 = 420.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->screenRect().xMax(), 100 + 400 * 0.8f, 1e-3f);
    EXPECT_EQ(changes.back(), 8.0f);

    // Right to left: the right end is the minimum.
    s->direction = Slider::Direction::RightToLeft;
    // Whole numbers have to be off here, because the expected 0.25 would otherwise round to 0.
    s->wholeNumbers = false;
    // x 490 is 10 units from the right end at 500, so the value is 10 / 400 of the range, or 0.25.
    EventSystem::Tap(Vector2(490, 120));
    Frame();
    EXPECT_NEAR(s->value(), 10.0f * (10.0f / 400.0f), 1e-3f);
}

TEST_F(WidgetTest, ToggleGroupKeepsExactlyOneOn) {
    GameObject* groupObject = MakeRect(canvas->transform(), "Group", 0, 0, 600, 100);
    ToggleGroup* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> calls;
    for (int i = 0; i < 3; ++i) {
        // The boxes start at x 0, 200 and 400 and are 100 wide, so the taps at (250, 50) land in
        // the middle of the second one.
        Image* box = MakeImage(groupObject->transform(), "T" + std::to_string(i), 200.0f * i, 0, 100, 100);
        Image* check = MakeImage(box->transform(), "Check", 25, 25, 50, 50);
        Toggle* t = box->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        t->SetGroup(group);
        // The index is captured by value because the loop variable is gone by the time the
        // callback runs. Each call is logged as the index followed by + for on or - for off, so
        // the log shows order as well as content.
        t->onValueChanged.AddListener([&calls, i](bool on) { calls.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Frame();  // the group's Start switches the first on
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    // Drops whatever was reported while the group was being set up, leaving only the calls caused
    // by the tap.
    calls.clear();
    EventSystem::Tap(Vector2(250, 50));
    Frame();
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_TRUE(toggles[1]->graphic->enabled());
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    // The order matters: the toggle that loses its place reports off before the new one reports
    // on.
    EXPECT_EQ(calls, (std::vector<std::string>{"0-", "1+"}));
    // Clicking the one that is on leaves it on...
    EventSystem::Tap(Vector2(250, 50));
    Frame();
    EXPECT_TRUE(toggles[1]->isOn());
    // ...unless the group allows switching off.
    group->allowSwitchOff = true;
    EventSystem::Tap(Vector2(250, 50));
    Frame();
    EXPECT_FALSE(group->AnyTogglesOn());
    // A toggle outside a group just flips.
    toggles[2]->SetGroup(nullptr);
    toggles[2]->SetIsOn(true);
    toggles[0]->SetIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(WidgetTest, DropdownOpensAListAndPickingClosesIt) {
    Image* img = MakeImage(canvas->transform(), "Dropdown", 500, 500, 200, 40);
    Dropdown* d = img->gameObject()->AddComponent<Dropdown>();
    Text* caption = MakeRect(img->transform(), "Label", 0, 0, 200, 40)->AddComponent<Text>();
    d->captionText = caption;
    d->AddOptions({"Low", "Medium", "High"});
    d->itemHeight = 30;
    // -1 is not a valid option index, so it shows that the callback has not run.
    int picked = -1;
    d->onValueChanged.AddListener([&](int v) { picked = v; });
    Frame();
    // Without any choice made, the caption shows the first option.
    EXPECT_EQ(caption->text(), "Low");
    EventSystem::Tap(Vector2(600, 520));
    Frame();
    // The list object is used right below, so the test stops here if the list did not open.
    ASSERT_TRUE(d->isExpanded());
    // Items hang below the dropdown, 30 units each: "High" is the third.
    Transform* highItem = d->listObject()->transform()->Find("Item 2: High");
    ASSERT_NE(highItem, nullptr);
    GameObject* high = highItem->gameObject();
    const Rect r = high->GetComponent<RectTransform>()->screenRect();
    // The dropdown's bottom edge is at y 500. Two items of 30 units come first, so the top of the
    // third is at 440.
    EXPECT_NEAR(r.yMax(), 500 - 60, 1e-3f);
    EventSystem::Tap(r.center());
    Frame();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(caption->text(), "High");
    // A click beside the open list closes it without choosing.
    EventSystem::Tap(Vector2(600, 520));
    Frame();
    ASSERT_TRUE(d->isExpanded());
    // Reset so that a callback fired by closing the list would show up.
    picked = -1;
    EventSystem::Tap(Vector2(100, 100));
    Frame();
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(picked, -1);
    // There are three options, so the highest index is 2 and 7 is brought down to it.
    d->SetValue(7);
    EXPECT_EQ(d->value(), 2);  // clamped to the options
}

TEST_F(WidgetTest, InputFieldContentTypesAndLimits) {
    InputField* f = MakeImage(canvas->transform(), "Field", 0, 0, 300, 40)->gameObject()->AddComponent<InputField>();
    // A limit of 0 means no limit, as the nine characters of the first case show.
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* expect;
    };
    // In the Devanagari case each code point takes three bytes in UTF-8, so a limit of 3 keeps
    // nine bytes. Number types accept a minus only at the start and a single decimal point, and a
    // comma becomes a point. Name drops leading spaces, joins repeated ones and capitalises the
    // first letter of each word, but not the letter after an apostrophe. Standard drops line
    // breaks and tabs.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "Hi there!", "Hi there!"},
        {InputField::ContentType::Standard, 5, "abcdefgh", "abcde"},
        {InputField::ContentType::Standard, 3, "नमस्ते", "नमस"},  // the limit counts code points
        {InputField::ContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        {InputField::ContentType::IntegerNumber, 0, "5-", "5"},
        {InputField::ContentType::DecimalNumber, 0, "-3.14.15", "-3.1415"},
        {InputField::ContentType::DecimalNumber, 0, "2,5", "2.5"},
        {InputField::ContentType::Alphanumeric, 0, "ab_12 !C", "ab12C"},
        {InputField::ContentType::Name, 0, "  jOHN  o'neil", "John O'neil"},
        {InputField::ContentType::Standard, 0, "line\nbreak\t", "linebreak"},
    };
    for (const Case& c : cases) {
        // AppendText adds to what is there, so the text left by the previous case has to go first.
        // The type and limit are set before typing because they decide which characters get in.
        f->SetTextWithoutNotify("");
        f->contentType = c.type;
        f->characterLimit = c.limit;
        f->AppendText(c.typed);
        EXPECT_EQ(f->text(), c.expect) << "typed '" << c.typed << "'";
        // SetText applies the same rules to a whole string.
        f->SetTextWithoutNotify(c.typed);
        EXPECT_EQ(f->text(), c.expect) << "set '" << c.typed << "'";
    }
}

TEST_F(WidgetTest, InputFieldTypingThroughTheEventSystem) {
    Image* box = MakeImage(canvas->transform(), "Field", 100, 100, 300, 40);
    InputField* f = box->gameObject()->AddComponent<InputField>();
    Text* shown = MakeRect(box->transform(), "Text", 0, 0, 300, 40)->AddComponent<Text>();
    Image* placeholder = MakeImage(box->transform(), "Placeholder", 0, 0, 300, 40);
    f->textComponent = shown;
    f->placeholder = placeholder;
    f->caretBlinkRate = 0;  // caret always shown while editing
    std::vector<std::string> changed, ended;
    f->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    Frame();
    EXPECT_TRUE(placeholder->enabled());
    // Typing before the field is focused goes nowhere.
    EventSystem::InjectText("x");
    EventSystem::Tap(Vector2(200, 120), 0);  // a finger: on-screen keyboard wanted
    EventSystem::InjectText("ab");
    EventSystem::InjectText("c");
    EventSystem::InjectKey(KeyCode::Backspace);
    Frame();
    EXPECT_TRUE(f->isFocused());
    EXPECT_TRUE(f->touchKeyboardOpen());
    EXPECT_TRUE(EventSystem::current()->touchKeyboardRequested());
    EXPECT_EQ(f->text(), "ab");
    // The caret is part of the displayed text only; the field's own text stays "ab".
    EXPECT_EQ(shown->text(), "ab|");
    EXPECT_FALSE(placeholder->enabled());
    // Each injected string gives one call, however many characters it holds, and the backspace
    // gives another. The lost "x" gives none.
    EXPECT_EQ(changed, (std::vector<std::string>{"ab", "abc", "ab"}));
    EventSystem::InjectKey(KeyCode::Return);
    Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(EventSystem::current()->textEntryActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(shown->text(), "ab");
    // Pressing elsewhere also ends editing.
    EventSystem::Tap(Vector2(200, 120), -1);
    Frame();
    EXPECT_TRUE(f->isFocused());
    EXPECT_FALSE(f->touchKeyboardOpen());  // the mouse asks for no on-screen keyboard
    // This point is outside the field, which covers x 100 to 400 and y 100 to 140. The second
    // entry in the ended list comes from this tap.
    EventSystem::Tap(Vector2(900, 600), -1);
    Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(WidgetTest, ScrollRectNormalizedPositionAndDragging) {
    // A 200x200 viewport over 200x1000 content anchored at the viewport's top.
    GameObject* view = MakeRect(canvas->transform(), "Scroll", 100, 100, 200, 200);
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::Create("Content", view->transform());
    RectTransform* crt = RectTransform::Ensure(content);
    // The x anchors span the viewport, so a width delta of 0 gives its full 200 units. Both y
    // anchors sit on the top edge, so the height delta is the height itself. With the pivot at the
    // top too, anchoredPosition.y is 0 at the top and grows as the content moves up.
    crt->anchorMin = Vector2(0, 1);
    crt->anchorMax = Vector2(1, 1);
    crt->pivot = Vector2(0.5f, 1);
    crt->sizeDelta = Vector2(0, 1000);
    ScrollRect* sr = view->AddComponent<ScrollRect>();
    sr->content = crt;
    sr->horizontal = false;
    sr->movementType = ScrollRect::MovementType::Clamped;
    sr->inertia = false;
    Frame();
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4f);  // the top shows
    sr->SetVerticalNormalizedPosition(0.0f);
    // Content of 1000 in a viewport of 200 leaves 800 units of travel, so position 0 is y 800 and
    // position 0.5 is y 400.
    EXPECT_NEAR(crt->anchoredPosition.y, 800, 1e-3f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4f);
    sr->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(crt->anchoredPosition.y, 400, 1e-3f);

    // Dragging up by 100 moves the content up by 100; clamped at the bottom edge.
    EventSystem::Drag(Vector2(200, 150), Vector2(200, 250), 10);
    Frame();
    EXPECT_NEAR(crt->anchoredPosition.y, 500, 1e-3f);
    // The viewport is only 200 high, so one drag covers 180 units. Two are needed to pass the
    // edge: 500 + 360 would be 860, and clamping holds it at 800.
    EventSystem::Drag(Vector2(200, 110), Vector2(200, 290), 10);
    EventSystem::Drag(Vector2(200, 110), Vector2(200, 290), 10);
    Frame();
    EXPECT_NEAR(crt->anchoredPosition.y, 800, 1e-3f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4f);

    // Elastic: pulled past the top it springs back once let go.
    sr->movementType = ScrollRect::MovementType::Elastic;
    sr->SetVerticalNormalizedPosition(1.0f);
    EventSystem::Drag(Vector2(200, 250), Vector2(200, 150), 10);
    Frame();
    EXPECT_LT(crt->anchoredPosition.y, -1.0f);   // over the edge, less than the finger moved
    EXPECT_GT(crt->anchoredPosition.y, -100.0f);
    // One second is enough to settle within half a unit of the top, even though inertia is still
    // off.
    Frame(60);
    EXPECT_NEAR(crt->anchoredPosition.y, 0.0f, 0.5f);

    // The wheel moves it too (turning away from the user shows what is above).
    sr->SetVerticalNormalizedPosition(0.5f);
    // Puts the mouse over the viewport, at the same point where the wheel event is injected.
    EventSystem::InjectPointer(-1, Vector2(200, 200), false);
    EventSystem::InjectScroll(Vector2(200, 200), Vector2(0, 1));
    Frame();
    EXPECT_NEAR(crt->anchoredPosition.y, 400 - sr->scrollSensitivity, 1e-3f);
}

TEST_F(WidgetTest, ScrollRectInertiaCoastsAfterADrag) {
    GameObject* view = MakeRect(canvas->transform(), "Scroll", 0, 0, 200, 200);
    view->AddComponent<Image>();
    RectTransform* crt = RectTransform::Ensure(GameObject::Create("Content", view->transform()));
    crt->anchorMin = Vector2(0, 1);
    crt->anchorMax = Vector2(1, 1);
    crt->pivot = Vector2(0.5f, 1);
    // With 2800 units of travel the content has room to coast without meeting the bottom edge soon
    // after release.
    crt->sizeDelta = Vector2(0, 3000);
    ScrollRect* sr = view->AddComponent<ScrollRect>();
    sr->content = crt;
    // Inertia and the movement type are not set here, so the test relies on inertia being on by
    // default.
    sr->horizontal = false;
    // A finger flicks up 20 units a frame for 5 frames, then lets go.
    EventSystem::InjectPointer(0, Vector2(100, 20), true);
    Frame();
    for (int i = 1; i <= 5; ++i) {
        // Running a frame after every move spreads the drag over time: 20 units in 1/60 s is a
        // speed of about 1200 units per second.
        EventSystem::InjectPointer(0, Vector2(100, 20 + 20.0f * i), true);
        Frame();
    }
    EventSystem::InjectPointer(0, Vector2(100, 120), false);
    Frame();
    const float released = crt->anchoredPosition.y;
    EXPECT_GT(sr->velocity.y, 0.0f);
    Frame(30);
    EXPECT_GT(crt->anchoredPosition.y, released + 10.0f);
    // Kept as a copy, since the velocity goes on changing while the content slows down.
    const Vector2 slow = sr->velocity;
    Frame(300);
    EXPECT_LT(sr->velocity.y, slow.y);
    // The comparison is exact, so within these five seconds the speed must become zero and not
    // merely very small.
    EXPECT_EQ(sr->velocity, Vector2::zero());  // it comes to rest
}
