/*
 * Turns SDL events and injected input into calls on interface components. HandleEvent and the
 * Inject functions put samples into a queue, and BeginFrame has ProcessQueued deliver them, so
 * handlers run at one known point of the frame. Pointer samples are matched to objects by
 * RaycastAt, while State::Pointer carries hover, press, drag and click from one sample to the
 * next; text and keys go to the selected object. Install creates the instance for the current
 * engine on first use and registers its module, window listener, renderer and the shutdown hook
 * that takes them down again.
 */
#include "platform/ui/EventSystem.h"

#include "platform/input/Controls.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRenderer.h"

namespace {
constexpr int kModuleOrder = -900;  // right after Controls (-1000), before the other modules
// Fingers are numbered from 0 up, so the mouse takes a negative id.
constexpr int kMousePointer = -1;

EventSystem* gInstance = nullptr;
// The engine gInstance was made for; current() compares it, so an instance belonging to another
// engine is not handed out.
Engine* gInstanceEngine = nullptr;
bool gWarnedNoEngine = false;

/// A handler component of type T on `go`, enabled and active.
template <class T>
std::vector<T*> HandlersOn(GameObject* go) {
    std::vector<T*> out;
    // Null gives an empty list, so callers can pass an empty selection or a missed raycast without
    // checking.
    if (!go || !go->activeInHierarchy() || go->destroyRequested()) return out;
    for (const auto& c : go->components()) {
        if (c->destroyRequested()) continue;
        // Components that are not Behaviours are skipped, even if they implement the interface.
        Behaviour* b = c->AsBehaviour();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

/// Calls fn on every handler of type T on `go`; true when there was one.
template <class T, class Fn>
bool Execute(GameObject* go, Fn&& fn) {
    const std::vector<T*> handlers = HandlersOn<T>(go);  // a handler may add components
    for (T* h : handlers) fn(*h);
    return !handlers.empty();
}

/// `go` or its nearest ancestor with a handler of type T.
template <class T>
GameObject* FindHandler(GameObject* go) {
    // A disabled handler does not count, so the event passes it by and reaches the next ancestor
    // that has an enabled one.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<T>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

// Runs the handlers on the nearest object that has any and returns that object, so a press can
// remember who took it; null when nobody did.
template <class T, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = FindHandler<T>(go);
    if (target) Execute<T>(target, fn);
    return target;
}

// One handler that objects is enough to lift the threshold for the whole object.
bool DragThresholdApplies(GameObject* go) {
    for (IDragHandler* h : HandlersOn<IDragHandler>(go))
        if (!h->DragThresholdApplies()) return false;
    return true;
}

// Converts window coordinates, with y down, to screen pixels with y up. In a 640x360 window drawn
// at 1280x720, (100, 50) becomes (200, 620). Without video or a known window the scale stays 1 and
// only y is flipped.
Vector2 FromWindow(uint32_t windowId, float x, float y) {
    float sx = 1.0f, sy = 1.0f;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) {
                sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
                sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
            }
        }
    return {x * sx, static_cast<float>(Screen::height()) - y * sy};
}

// KeyCode::None tells HandleEvent that the key is not for editing and should be dropped.
KeyCode EditingKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_ESCAPE: return KeyCode::Escape;
        default: return KeyCode::None;
    }
}
}  // namespace

// Pointer state lives at two points in time: `pointers` holds what has been delivered to handlers,
// while queuedPressed looks ahead to the end of the queue. New input must be judged by the second,
// delivery by the first.
struct EventSystem::State {
    struct Input {
        enum class Kind { Pointer, Scroll, Text, Key } kind = Kind::Pointer;
        int pointerId = 0;
        Vector2 position;
        bool pressed = false;
        Vector2 delta;
        std::string text;
        KeyCode key = KeyCode::None;
        bool changes = false;  // a pointer sample that presses or releases
    };
    // A finger's entry is erased when it lifts; the mouse's stays, so that it can go on hovering.
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // objects that got enter and not yet exit
        bool seen = false;
    };

    Engine* engine = nullptr;
    std::deque<Input> queue;
    std::map<int, bool> queuedPressed;  // pointer -> held after the queued samples
    std::map<int, Pointer> pointers;
    std::map<int64_t, int> fingers;  // SDL finger -> pointer id
    Ref<GameObject> selected;
    bool selecting = false;
    bool textEntry = false;
    bool touchKeyboard = false;
    // Set only when BeginTextEntry itself started SDL's text input, so that EndTextEntry stops
    // nothing that was already running.
    bool startedSdlTextInput = false;
    int windowListener = 0;
    std::unique_ptr<UiRenderer> renderer = std::make_unique<UiRenderer>();

    // Press, move to 10, move to 20, release is stored as press, move to 20, release. Samples that
    // press or release are kept, because dropping one would lose a click.
    void Queue(Input in) {
        if (in.kind == Input::Kind::Pointer) {
            // Judged against the end of the queue and not the delivered state, so a press and its
            // release within one frame both count as changes.
            in.changes = in.pressed != QueuedPressed(in.pointerId);
            // A plain move right after another plain move of the same pointer replaces it.
            if (!in.changes && !queue.empty()) {
                Input& last = queue.back();
                if (last.kind == Input::Kind::Pointer && last.pointerId == in.pointerId && !last.changes) {
                    last.position = in.position;
                    return;
                }
            }
            queuedPressed[in.pointerId] = in.pressed;
        }
        queue.push_back(std::move(in));
    }

    /// Whether the pointer is held once everything queued so far is handled.
    bool QueuedPressed(int id) const {
        // The map is emptied at each delivery; after that the delivered state answers.
        if (const auto q = queuedPressed.find(id); q != queuedPressed.end()) return q->second;
        const auto it = pointers.find(id);
        return it != pointers.end() && it->second.data.pressed;
    }

    // Gives a new finger the lowest free id: with 0 and 2 in use it gets 1.
    int FingerPointer(int64_t finger, bool create) {
        const auto it = fingers.find(finger);
        if (it != fingers.end()) return it->second;
        // Not -1, which is the mouse; HandleEvent drops any negative id.
        if (!create) return -2;
        int id = 0;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (const auto& f : fingers)
                if (f.second == id) taken = true;
            if (!taken) break;
        }
        fingers[finger] = id;
        return id;
    }
};

// ---------------------------------------------------------------------------------------------
// Instance

EventSystem::EventSystem() : s_(std::make_unique<State>()) {}

// The listener and any text input started here must not outlive the instance.
EventSystem::~EventSystem() {
    if (s_->windowListener) Window::RemoveEventListener(s_->windowListener);
    EndTextEntry();
}

// Null without an engine and also once the shutdown hook has cleared gInstance, which
// Dropdown::OnDisable takes as the sign that the engine is ending.
EventSystem* EventSystem::current() {
    Engine* engine = Engine::TryCurrent();
    return engine && gInstance && gInstanceEngine == engine ? gInstance : nullptr;
}

EventSystem* EventSystem::Install() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        if (!gWarnedNoEngine) Debug::LogWarning("EventSystem: used without an engine; interface input is dropped");
        gWarnedNoEngine = true;
        return nullptr;
    }
    // Repeated calls return the same instance, so Canvas::OnEnable and the Inject functions can
    // call this freely.
    if (gInstance && gInstanceEngine == engine) return gInstance;
    if (gInstance) {  // left over from an engine that ended without running its shutdown hooks
        delete gInstance;
        gInstance = nullptr;
    }
    auto* es = new EventSystem();
    es->s_->engine = engine;
    gInstance = es;
    gInstanceEngine = engine;
    engine->AddModule(es);
    // The window's events go to the controls (keyboard, mouse, pads) and to the interface.
    es->s_->windowListener = Window::AddEventListener([](const SDL_Event& e) {
        Controls::HandleEvent(e);
        EventSystem::HandleEvent(e);
    });
    // A mouse press on the interface is the interface's, not a shot or a look.
    Controls::SetInterfaceHitTest([](Vector2 windowPixel) {
        // Without a window under the mouse the id is 0, for which FromWindow applies no scaling.
        SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseFocus() : nullptr;
        return RaycastAt(FromWindow(w ? SDL_GetWindowID(w) : 0, windowPixel.x, windowPixel.y)) != nullptr;
    });
    es->s_->renderer->Attach();
    // The engine and the renderer let go of the instance before it is deleted, and gInstance is
    // cleared first so that current() gives null from then on.
    engine->AddShutdownHook([engine, es] {
        engine->RemoveModule(es);
        es->s_->renderer->Detach();
        if (gInstance == es) {
            gInstance = nullptr;
            gInstanceEngine = nullptr;
        }
        delete es;
    });
    return es;
}

int EventSystem::order() const { return kModuleOrder; }

// Delivers the input queued since the previous frame; kModuleOrder places this ahead of later
// modules, which then see the results in the same frame.
void EventSystem::BeginFrame() { ProcessQueued(); }

UiRenderer& EventSystem::renderer() { return *s_->renderer; }

int EventSystem::pointerCount() const { return static_cast<int>(s_->pointers.size()); }

// For a finger the returned pointer ends with the lift, when ProcessQueued erases the entry.
const PointerEventData* EventSystem::FindPointer(int pointerId) const {
    const auto it = s_->pointers.find(pointerId);
    return it == s_->pointers.end() ? nullptr : &it->second.data;
}

GameObject* EventSystem::selectedGameObject() const { return s_->selected.get(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // A nested change would run its callbacks in the middle of this one's, leaving objects told in
    // the wrong order.
    if (s_->selecting) {
        Debug::LogWarning("EventSystem: selection changed from inside OnSelect/OnDeselect; ignored");
        return;
    }
    if (s_->selected.get() == go) return;
    s_->selecting = true;
    GameObject* old = s_->selected.get();
    // Stored before the callbacks run, so OnDeselect already sees the new selection through
    // selectedGameObject().
    s_->selected = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    s_->selecting = false;
}

// ---------------------------------------------------------------------------------------------
// Input

void EventSystem::InjectPointer(int pointerId, Vector2 position, bool pressed) {
    EventSystem* es = Install();
    if (!es) return;
    State::Input in;
    in.kind = State::Input::Kind::Pointer;
    in.pointerId = pointerId;
    in.position = position;
    in.pressed = pressed;
    es->s_->Queue(std::move(in));
}

void EventSystem::InjectScroll(Vector2 position, Vector2 delta) {
    EventSystem* es = Install();
    if (!es) return;
    State::Input in;
    in.kind = State::Input::Kind::Scroll;
    // Carries the mouse's id so that ProcessQueued can start from the mouse pointer's state.
    in.pointerId = kMousePointer;
    in.position = position;
    in.delta = delta;
    es->s_->Queue(std::move(in));
}

void EventSystem::InjectText(const std::string& utf8) {
    EventSystem* es = Install();
    if (!es || utf8.empty()) return;
    State::Input in;
    in.kind = State::Input::Kind::Text;
    in.text = utf8;
    es->s_->Queue(std::move(in));
}

void EventSystem::InjectKey(KeyCode key) {
    EventSystem* es = Install();
    if (!es) return;
    State::Input in;
    in.kind = State::Input::Kind::Key;
    in.key = key;
    es->s_->Queue(std::move(in));
}

// On a pointer that is up, both samples change the held state, so neither is merged and one
// delivery handles press and release.
void EventSystem::Tap(Vector2 position, int pointerId) {
    InjectPointer(pointerId, position, true);
    InjectPointer(pointerId, position, false);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    // Zero or negative steps become one, which also keeps the division below valid. The last move
    // lands on `to`, so the release adds no movement of its own.
    steps = steps < 1 ? 1 : steps;
    InjectPointer(pointerId, from, true);
    for (int i = 1; i <= steps; ++i)
        InjectPointer(pointerId, Vector2::LerpUnclamped(from, to, static_cast<float>(i) / steps), true);
    InjectPointer(pointerId, to, false);
}

void EventSystem::HandleEvent(const SDL_Event& e) {
    EventSystem* es = current();
    if (!es) es = Install();
    if (!es) return;
    State& s = *es->s_;
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            // SDL can report a touch as mouse events too; taking both would press twice, once as
            // finger and once as mouse.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            InjectPointer(kMousePointer, FromWindow(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                          s.QueuedPressed(kMousePointer));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button presses the interface; the others are ignored here.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            InjectPointer(kMousePointer, FromWindow(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                          e.type == SDL_MOUSEBUTTONDOWN);
            return;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            const auto it = s.pointers.find(kMousePointer);
            // The wheel acts where the mouse was last delivered, or at the origin when no mouse
            // sample has been delivered yet.
            const Vector2 at = it != s.pointers.end() ? it->second.data.position : Vector2::zero();
            InjectScroll(at, Vector2(static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: touches that SDL makes up from the mouse.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const int id = s.FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return;  // motion or lift of a finger we never saw go down
            // SDL gives fingers as fractions from the top left. On 1280x720, (0.25, 0.25) becomes
            // (320, 540).
            const Vector2 pos(e.tfinger.x * static_cast<float>(Screen::width()),
                              (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
            InjectPointer(id, pos, e.type != SDL_FINGERUP);
            // The id is free at once. A new finger may reuse it in the same frame, since its press
            // is queued behind this release.
            if (e.type == SDL_FINGERUP) s.fingers.erase(e.tfinger.fingerId);
            return;
        }
        case SDL_TEXTINPUT: InjectText(e.text.text); return;
        case SDL_KEYDOWN:
            if (const KeyCode k = EditingKey(e.key.keysym.sym); k != KeyCode::None) InjectKey(k);
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                const auto it = s.pointers.find(kMousePointer);
                // The button may come up while another window has the focus, so a held mouse is
                // released at its last delivered position.
                if (it != s.pointers.end() && s.QueuedPressed(kMousePointer))
                    InjectPointer(kMousePointer, it->second.data.position, false);
            }
            return;
        default: return;
    }
}

// ---------------------------------------------------------------------------------------------
// Raycasts

GameObject* EventSystem::RaycastAt(Vector2 p) {
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    // Goes from the canvas drawn last to the first, so a hit on an upper canvas hides everything
    // on the lower ones.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject* best = nullptr;
        (*it)->Walk([&](const CanvasNode& n) {
            // Skips this object only. The walk goes on to its children, where a group that ignores
            // its parents may block raycasts again.
            if (!n.blocksRaycasts || (n.clipped && !n.clip.Contains(p))) return;
            for (Graphic* g : n.gameObject->GetComponents<Graphic>()) {
                if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
                Vector2 local;
                // Taking the point into the object's own space lets a plain rectangle test work
                // for rotated and scaled objects.
                if (!n.frame.ToLocal(p, local)) continue;
                const Rect& r = n.frame.rect;
                if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
                // The graphic has the last word on a point inside its rectangle.
                if (!g->HitLocal(local, r)) continue;
                best = n.gameObject;  // drawn later than earlier hits: on top of them
                break;
            }
        });
        if (best) return best;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    EventSystem* es = current();
    if (!es) return false;
    const PointerEventData* p = es->FindPointer(pointerId);
    // Answers from the last delivered sample, so moves still in the queue do not count yet.
    return p && p->pointerCurrentRaycast.get() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Event processing

namespace {

// Climbs from `a` until an ancestor also contains `b`; objects in separate trees, or a null one,
// give null.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        if (b->transform()->IsChildOf(t)) return t->gameObject();
    return nullptr;
}

// Pointer enter/exit: every object between the new target and the first ancestor shared with the
// old target gets enter; those between the old target and that ancestor get exit.
void UpdateHover(std::vector<Ref<GameObject>>& hovered, PointerEventData& data, GameObject* target) {
    GameObject* old = data.pointerEnter.get();
    // A null target does not return here, so whatever is still hovered gets its exit.
    if (target && old == target) return;
    std::erase_if(hovered, [](const Ref<GameObject>& r) { return !r; });
    // Moving from one button to its neighbour on the same panel gives the panel: the first button
    // exits, the second enters, and the panel hears nothing.
    GameObject* common = CommonRoot(old, target);
    // Exits, from the old target upwards.
    std::vector<GameObject*> leaving;
    for (auto& r : hovered) {
        GameObject* go = r.get();
        if (common && common->transform()->IsChildOf(go->transform())) continue;  // common or above it
        leaving.push_back(go);
    }
    std::sort(leaving.begin(), leaving.end(), [](GameObject* a, GameObject* b) { return a != b && a->transform()->IsChildOf(b->transform()); });
    // Set before the callbacks, so exit handlers can already see where the pointer went.
    data.pointerEnter = target;
    for (GameObject* go : leaving) {
        Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        std::erase_if(hovered, [go](const Ref<GameObject>& r) { return r.get() == go; });
    }
    if (!target) return;
    // Enters, from the shared ancestor downwards to the new target.
    std::vector<GameObject*> entering;
    // Without a shared ancestor this runs up to the root of the target's tree.
    for (Transform* t = target->transform(); t && t->gameObject() != common; t = t->parent()) entering.push_back(t->gameObject());
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
        GameObject* go = *it;
        const bool already = std::any_of(hovered.begin(), hovered.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
        if (already) continue;
        hovered.emplace_back(go);
        Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

}  // namespace

void EventSystem::ProcessQueued() {
    State& s = *s_;
    // Handlers may queue more input (a scripted tap from a click); that waits for the next frame.
    std::deque<State::Input> batch;
    batch.swap(s.queue);
    // From here on, input queued by handlers starts from the delivered state in `pointers`.
    s.queuedPressed.clear();
    for (State::Input& in : batch) {
        switch (in.kind) {
            case State::Input::Kind::Text:
                // The selection is looked up for each sample, so a change made by one handler
                // applies to the next text or key of the same batch. With nothing selected the
                // text is dropped.
                Execute<ITextInputHandler>(s.selected.get(), [&](ITextInputHandler& h) { h.OnTextInput(in.text); });
                break;
            case State::Input::Kind::Key:
                Execute<ITextInputHandler>(s.selected.get(), [&](ITextInputHandler& h) { h.OnKey(in.key); });
                break;
            case State::Input::Kind::Scroll: {
                PointerEventData data;
                // Works on a copy, so scrolling leaves the stored press and drag state untouched.
                if (const auto it = s.pointers.find(in.pointerId); it != s.pointers.end()) data = it->second.data;
                data.pointerId = in.pointerId;
                data.position = in.position;
                data.scrollDelta = in.delta;
                GameObject* hit = RaycastAt(in.position);
                data.pointerCurrentRaycast = hit;
                ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data); });
                break;
            }
            case State::Input::Kind::Pointer: {
                // References into a std::map survive insertions, so `p` and `d` stay valid until
                // this entry is erased.
                auto [it, fresh] = s.pointers.try_emplace(in.pointerId);
                State::Pointer& p = it->second;
                PointerEventData& d = p.data;
                d.pointerId = in.pointerId;
                // A pointer's first sample has no earlier position to measure from, so it counts
                // as no movement.
                d.delta = fresh || !p.seen ? Vector2::zero() : in.position - d.position;
                d.position = in.position;
                p.seen = true;
                GameObject* hit = RaycastAt(in.position);
                d.pointerCurrentRaycast = hit;
                // Compared with the delivered state, so a sample that repeats the held state is
                // treated as a move.
                const bool press = in.pressed && !d.pressed;
                const bool release = !in.pressed && d.pressed;
                const bool touch = d.isTouch();

                if (press) {
                    // A finger arrives without earlier moves, so enter is sent here, ahead of
                    // down.
                    UpdateHover(p.hovered, d, hit);
                    d.pressed = true;
                    d.eligibleForClick = true;
                    d.delta = Vector2::zero();
                    d.dragging = false;
                    d.pressPosition = in.position;
                    // Pressing somewhere else drops the selection (a selectable re-selects itself).
                    if (FindHandler<ISelectHandler>(hit) != s.selected.get()) SetSelectedGameObject(nullptr);
                    GameObject* pressTarget =
                        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
                    // Lets a component that handles clicks but not down still be pressed.
                    if (!pressTarget) pressTarget = FindHandler<IPointerClickHandler>(hit);
                    d.pointerPress = pressTarget;
                    d.rawPointerPress = hit;
                    // This can be an ancestor of the pressed object, such as a scrolling area
                    // around a button.
                    d.pointerDrag = FindHandler<IDragHandler>(hit);
                    if (GameObject* drag = d.pointerDrag.get())
                        Execute<IInitializePotentialDragHandler>(
                            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
                    break;
                }

                if (d.pressed) {
                    // Moves while held (also the last move of a release sample): drags.
                    if (GameObject* drag = d.pointerDrag.get()) {
                        const bool moved = d.delta.sqrMagnitude() > 0.0f;
                        if (!d.dragging && moved) {
                            const float threshold = DragThresholdApplies(drag) ? pixelDragThreshold : 0.0f;
                            // Measures the total travel since the press, not the last step, and
                            // compares squares to avoid a root. With a threshold of 10, a move of
                            // 6 and 8 gives 36 + 64 = 100 and starts the drag.
                            if ((d.position - d.pressPosition).sqrMagnitude() >= threshold * threshold) {
                                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                                // Set before the next check, so the sample that begins a drag also
                                // delivers its first OnDrag.
                                d.dragging = true;
                            }
                        }
                        if (d.dragging && moved) {
                            // A drag taken by another object than the pressed one ends that press.
                            if (GameObject* pressed = d.pointerPress.get(); pressed && pressed != drag) {
                                Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                                d.pointerPress = nullptr;
                                d.rawPointerPress = nullptr;
                                // Only when the pressed object differs from the dragged one. An
                                // object that handles both keeps its press and can still be
                                // clicked after a drag.
                                d.eligibleForClick = false;
                            }
                            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
                        }
                    }
                    // A released mouse is left to the update at the end of the release, so its
                    // hover callbacks come after up and click.
                    if (touch || !release) UpdateHover(p.hovered, d, hit);
                }

                if (release) {
                    d.pressed = false;
                    GameObject* pressed = d.pointerPress.get();
                    if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    // Up comes before click. The pointer may have moved onto another child of the
                    // pressed object, since the search climbs from the hit to the click handler.
                    if (pressed && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == pressed)
                        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
                    if (d.dragging) {
                        // The target under the pointer gets its drop before the dragged object
                        // hears that the drag ended, so OnEndDrag can rely on the outcome.
                        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(d); });
                        if (GameObject* drag = d.pointerDrag.get())
                            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
                    }
                    // Cleared only after the handlers, which still need to read pointerDrag and
                    // the press fields.
                    d.dragging = false;
                    d.eligibleForClick = false;
                    d.pointerPress = nullptr;
                    d.rawPointerPress = nullptr;
                    d.pointerDrag = nullptr;
                    // A lifted finger leaves everything it was over; the mouse keeps hovering.
                    UpdateHover(p.hovered, d, touch ? nullptr : hit);
                    // This ends the life of `p` and `d`, so nothing may use them afterwards.
                    if (touch) s.pointers.erase(it);
                    break;
                }

                // A held pointer had its hover updated in the branch above; this is for a mouse
                // moving with the button up.
                if (!d.pressed && !touch) UpdateHover(p.hovered, d, hit);  // mouse hover
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Text entry

void EventSystem::BeginTextEntry(const Rect& screenRect, bool touch) {
    s_->textEntry = true;
    s_->touchKeyboard = touch;
    // The flags above are set even without video, so textEntryActive() works headless too.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Rect r;
    r.x = static_cast<int>(screenRect.x);
    // SDL counts y from the top, so the rectangle's upper edge is flipped: with a height of 720
    // and a yMax of 140, y becomes 580.
    r.y = Screen::height() - static_cast<int>(screenRect.yMax());
    r.w = static_cast<int>(screenRect.width);
    r.h = static_cast<int>(screenRect.height);
    SDL_SetTextInputRect(&r);
    // Where text input is already active it is used as it is and left running afterwards.
    if (!SDL_IsTextInputActive()) {
        SDL_StartTextInput();
        s_->startedSdlTextInput = true;
    }
}

void EventSystem::EndTextEntry() {
    s_->textEntry = false;
    s_->touchKeyboard = false;
    // SDL is called only while its video part is running, because the destructor also comes
    // through here, possibly after video has ended.
    if (s_->startedSdlTextInput && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    s_->startedSdlTextInput = false;
}

bool EventSystem::textEntryActive() const { return s_->textEntry; }
bool EventSystem::touchKeyboardRequested() const { return s_->touchKeyboard; }
