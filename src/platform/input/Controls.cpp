/*
 * Merges keyboard, mouse, gamepads, on-screen controls and scripted sources into one steady set of
 * keys, named buttons and axes per frame. HandleEvent and the on-screen setters only collect
 * levels, taps and movement in Controls::State; LatchFrame, run from BeginFrame, then turns the
 * collection into held/down/up flags and axis values, which the getters read until the next latch.
 * Get() ties a single instance to the current engine, creates it on first use and lets the
 * engine's shutdown hook delete it. Anything that happens after a latch therefore shows one frame
 * later, apart from the pointer position, which is read live.
 */
#include "platform/input/Controls.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Gamepad.h"
#include "platform/input/ScriptedInput.h"

namespace {

constexpr int kModuleOrder = -1000;       // before every other engine module
constexpr float kKeyAxisSpeed = 3.0f;     // keyboard axis units per second towards the pressed direction
constexpr float kKeyAxisGravity = 3.0f;   // ...and back to 0 once released
constexpr float kPadLookPerSecond = 60.0f;  // look units per second at full right-stick tilt

// Edge tracking of one button or key across frames.
struct Latch {
    bool lastEnd = false;  // level at the end of the previous interval
    bool held = false, down = false, up = false;

    // `end`: level now; `tapped`: some source went down during the interval.
    void Update(bool end, bool tapped) {
        // Compares with lastEnd, not with held, because a tap sets held although the level ended
        // low. Example: pressed and let go between two frames gives was=false, end=false,
        // tapped=true, so down, up and held are all true for this frame; the next Update(false,
        // false) clears all three.
        const bool was = lastEnd;
        const bool tap = tapped && !was && !end;  // down and up again in between
        down = (!was && end) || tap;
        up = (was && !end) || tap;
        held = end || tap;
        lastEnd = end;
    }
};

// Kept apart from the latch: SetVirtualButton writes both flags at any time, and LatchFrame takes
// them over and clears only tapped.
struct VirtualButton {
    bool held = false;
    bool tapped = false;  // went down since the last frame
};

// The keyboard part needs its own field because it is carried from frame to frame, while value may
// hold a stick or on-screen reading that must not feed back into the smoothing.
struct AxisValue {
    float value = 0.0f, raw = 0.0f;
    float keys = 0.0f;  // smoothed keyboard part
};

// The range lines need the KeyCode letters, digits, function keys and keypad digits to be
// consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and so becomes KeyCode::A + 2. None tells
// HandleEvent to try the key's position instead.
KeyCode FromSdlKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    // SDL places keypad 0 after keypad 9, so it cannot join this range and has its own case below.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LGUI: return KeyCode::LeftCommand;
        case SDLK_RGUI: return KeyCode::RightCommand;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        default: return KeyCode::None;
    }
}

// Keys whose symbol we do not know (other keyboard layouts) still count by their position.
KeyCode FromSdlScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    // The scancodes of the digit row run 1 to 9 and then 0, hence the range starting at Alpha1 and
    // the separate line for 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    if (code == SDL_SCANCODE_0) return KeyCode::Alpha0;
    return KeyCode::None;
}

// Further buttons give None, which the press helper in HandleEvent ignores.
KeyCode FromSdlMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
        case SDL_BUTTON_X1: return KeyCode::Mouse3;
        case SDL_BUTTON_X2: return KeyCode::Mouse4;
        default: return KeyCode::None;
    }
}

// Keeps the candidate of largest magnitude (the first one on a tie).
void Offer(float candidate, float& best) {
    // The sign survives: starting from 0, the offers 0.5, -0.8 and 0.8 leave -0.8, as the last is
    // only a tie. A NaN candidate fails the comparison and changes nothing.
    if (std::fabs(candidate) > std::fabs(best)) best = candidate;
}

// Keyboard axis smoothing: towards the target at a fixed rate, snapping to 0 on reversal.
float SmoothKeys(float current, float target, float dt) {
    // Example with dt 0.1: at 0.6 with the target -1 the value drops to 0 and then moves 0.3,
    // giving -0.3; without the snap it would still be at +0.3, pushing the wrong way. A target of
    // 0 does not snap but glides back.
    if (target != 0.0f && current != 0.0f && (target > 0.0f) != (current > 0.0f)) current = 0.0f;
    const float rate = target == 0.0f ? kKeyAxisGravity : kKeyAxisSpeed;
    return Mathf::MoveTowards(current, target, rate * dt);
}

float StickComponent(const Gamepad::State& pad, InputBindings::StickSource source) {
    using S = InputBindings::StickSource;
    // An axis bound to no stick ends in the default and yields 0, which never wins an Offer().
    switch (source) {
        case S::LeftX: return pad.leftStick.x;
        case S::LeftY: return pad.leftStick.y;
        case S::RightX: return pad.rightStick.x;
        case S::RightY: return pad.rightStick.y;
        default: return 0.0f;
    }
}

// The entry of `name` in a map walked in the same order as the caller's own, or null: the cursor
// moves on past smaller names and stays on larger ones.
template <class It>
auto Alongside(It& it, It end, const std::string& name) -> decltype(&*it) {
    while (it != end && it->first < name) ++it;
    // Example: a source with b and d, asked for a, b, c, d in turn, answers null, b, null, d in a
    // single pass. The cursor never goes back, so names asked for out of order would be missed.
    return it != end && it->first == name ? &*it : nullptr;
}

// At most one instance is current; its State::engine tells which engine it serves, and Get() and
// Existing() compare that before handing it out.
Controls* gInstance = nullptr;
bool gWarnedNoEngine = false;

}  // namespace

// Holds two halves: what events and setters have gathered since the last latch, and the latched
// results that the getters read. Only LatchFrame carries data from the first to the second.
struct Controls::State {
    InputBindings bindings = InputBindings::Defaults();
    Engine* engine = nullptr;

    // Keyboard and mouse as the SDL events left them.
    std::array<bool, kKeyCodeCount> keyHeld{};
    // Without this a press and release that both arrive between two frames would leave no trace in
    // keyHeld.
    std::array<bool, kKeyCodeCount> keyTapped{};  // went down since the last frame
    // Read directly by mousePosition(), so it can change within a frame, unlike the latched
    // frameMotion.
    Vector2 pointer;
    Vector2 motion;  // pixels since the last frame
    // When empty, no mouse press is held back for the interface.
    std::function<bool(Vector2)> interfaceHit;
    int interfacePresses = 0;  // mouse buttons held that went down on the interface
    // Mouse capture: once a scene manages it, the mouse looks only while captured.
    bool captureManaged = false;
    // Has no effect on mouse movement until captureManaged is set; before that the mouse looks
    // freely.
    bool captured = false;
    bool touchSeen = false;

    // On-screen controls.
    std::map<std::string, VirtualButton, std::less<>> virtualButtons;
    // A value stays in force until it is set again, whereas lookDelta is used up by each latch.
    std::map<std::string, float, std::less<>> virtualAxes;
    Vector2 lookDelta;
    std::map<std::string, Color, std::less<>> colors;

    Gamepad gamepad;
    int pads = 0;

    // This frame's latched state.
    std::array<Latch, kKeyCodeCount> keys;
    // Names are added here and not removed, so a button whose source has vanished still gets its
    // up edge. The transparent std::less<> allows lookups by string_view without building a
    // string.
    std::map<std::string, Latch, std::less<>> buttons;
    std::map<std::string, AxisValue, std::less<>> axes;
    Vector2 frameMotion;

    // Keys have the form "kind:name", so one name can be reported once as a button and once as an
    // axis.
    std::set<std::string, std::less<>> warned;

    // Where LatchFrame's walk stands in each scripted source's frame.
    struct ScriptCursor {
        // These cursors rely on each source's lists being sorted by name with one entry per name:
        // Alongside() only moves forward, and a second entry of the same name would be skipped.
        std::vector<std::pair<std::string, bool>>::const_iterator button;
        std::vector<std::pair<std::string, float>>::const_iterator axis;
    };
    std::vector<ScriptCursor> scriptCursors;
    // Entry i belongs to ScriptedInput::All()[i], and scriptCursors uses the same index.
    std::vector<ScriptedInput::Frame> scriptFrames;  // this frame's report of each scripted source

    // Registers the names at once, so a read before the next latch finds a released button instead
    // of logging a warning. Existing latches are kept, so changing the bindings does not by itself
    // lose a held button's state.
    void UseBindings(InputBindings b) {
        bindings = std::move(b);
        for (const auto& [name, binding] : bindings.buttons()) buttons.try_emplace(name);
        for (const auto& [name, binding] : bindings.axes()) axes.try_emplace(name);
    }

    void WarnOnce(std::string_view kind, std::string_view name) {
        std::string key = std::string(kind) + ":" + std::string(name);
        if (warned.insert(key).second) Debug::LogWarning("Controls: unknown ", kind, " \"", name, "\"");
    }

    // Callers read null as released. A script may hold a name that no binding mentions and that
    // LatchFrame has not registered yet; that case must not be reported as unknown.
    const Latch* FindButton(std::string_view name) {
        if (auto it = buttons.find(name); it != buttons.end()) return &it->second;
        for (const ScriptedInput* s : ScriptedInput::All())
            if (s->IsHolding(name)) return nullptr;  // pressed by a script, shows from the next frame
        WarnOnce("button", name);
        return nullptr;
    }

    const AxisValue* FindAxis(std::string_view name) {
        if (auto it = axes.find(name); it != axes.end()) return &it->second;
        WarnOnce("axis", name);
        return nullptr;
    }

    // Mouse buttons live in the same array and are released too. keyTapped is left alone, so a
    // press made just before still shows, and the up edges come out of the next latch.
    void ReleaseKeyboard() {
        keyHeld.fill(false);
    }

    void LatchFrame();
};

// The order matters: the keys are merged first because named buttons and axes are computed from
// the merged arrays, and the gathered movement is cleared last because the look axes use it.
void Controls::State::LatchFrame() {
    // Unscaled time keeps key smoothing and stick look independent of the game's time scale.
    const float dt = Time::unscaledDeltaTime();
    // Headless runs never touch SDL; windowed ones read pads once the window has started SDL.
    const Gamepad::State pad = engine && !engine->headless() ? gamepad.Poll() : Gamepad::State{};
    pads = pad.connected;

    // The frames' storage is kept from frame to frame.
    const std::vector<ScriptedInput*>& sources = ScriptedInput::All();
    scriptFrames.resize(sources.size());
    // Each source advances exactly once per latch; the button and axis passes below both work from
    // this one report.
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Advance(scriptFrames[i]);
    const std::vector<ScriptedInput::Frame>& scripts = scriptFrames;

    // Raw keys: keyboard and scripted keys.
    std::array<bool, kKeyCodeCount> keyEnd = keyHeld;
    // Both arrays are copies, so scripted keys count for this frame only and cannot stay stuck in
    // the state left by the SDL events.
    std::array<bool, kKeyCodeCount> keyTap = keyTapped;
    // A true flag means tapped, false means held down. The key is used as an index without a
    // check, so sources must report keys inside the array.
    for (const auto& f : scripts)
        for (const auto& [key, tapped] : f.keys) (tapped ? keyTap : keyEnd)[static_cast<int>(key)] = true;
    for (int k = 0; k < kKeyCodeCount; ++k) keys[k].Update(keyEnd[k], keyTap[k]);
    // Taps are used up here; keyHeld stays, since it is a level that only a release or loss of
    // focus ends.
    keyTapped.fill(false);

    // Named buttons: every name any source mentions, plus those latched before (so they can go up).
    for (const auto& [name, v] : virtualButtons) buttons.try_emplace(name);
    for (const auto& f : scripts)
        for (const auto& [name, tapped] : f.buttons) buttons.try_emplace(name);
    // Every source's names are among the latched ones and all the maps share one order, so each
    // source is walked alongside instead of searched per name.
    bool anyKeyEnd = false, anyKeyTap = false;
    for (int k = 0; k < kKeyCodeCount; ++k) {
        anyKeyEnd = anyKeyEnd || keyEnd[k];
        anyKeyTap = anyKeyTap || keyTap[k];
    }
    const bool anyPad = std::find(pad.pressed.begin(), pad.pressed.end(), true) != pad.pressed.end();
    // With no key down or tapped and no pad button pressed, walking the bound keys could not
    // change any result, so idle frames skip it.
    const bool keysMatter = anyKeyEnd || anyKeyTap || anyPad;
    auto boundButton = bindings.buttons().begin();
    auto virtualButton = virtualButtons.begin();
    scriptCursors.clear();
    for (const auto& f : scripts) scriptCursors.push_back({f.buttons.cbegin(), f.axes.cbegin()});
    for (auto& [name, latch] : buttons) {
        bool end = false, tap = false;
        if (const auto* b = Alongside(boundButton, bindings.buttons().end(), name); b && keysMatter) {
            for (KeyCode k : b->second.keys) {
                end = end || keyEnd[static_cast<int>(k)];
                tap = tap || keyTap[static_cast<int>(k)];
            }
            // Pads are polled, so they contribute a level and no tap.
            for (PadControl p : b->second.pad) end = end || pad.pressed[static_cast<int>(p)];
        }
        if (auto* v = Alongside(virtualButton, virtualButtons.end(), name)) {
            end = end || v->second.held;
            tap = tap || v->second.tapped;
            // Cleared so that one press makes one tap. Every on-screen name was added to the
            // latches above, so this walk reaches each of them.
            v->second.tapped = false;
        }
        for (size_t i = 0; i < scripts.size(); ++i)
            if (const auto* sb = Alongside(scriptCursors[i].button, scripts[i].buttons.cend(), name))
                (sb->second ? tap : end) = true;
        // A name that no source mentions any more arrives here as false, false: it goes up once if
        // it was held and then stays quiet.
        latch.Update(end, tap);
    }

    // Axes.
    for (const auto& [name, v] : virtualAxes) axes.try_emplace(name);
    for (const auto& f : scripts)
        for (const auto& [name, v] : f.axes) axes.try_emplace(name);
    auto boundAxis = bindings.axes().begin();
    auto virtualAxis = virtualAxes.begin();
    for (auto& [name, axis] : axes) {
        float value = 0.0f, raw = 0.0f;
        const auto* boundEntry = Alongside(boundAxis, bindings.axes().end(), name);
        const InputBindings::Axis* a = boundEntry ? &boundEntry->second : nullptr;
        // Look axes carry an amount of movement for this frame, not a position between -1 and 1,
        // so they are neither smoothed nor clamped.
        const bool look = a && a->kind == InputBindings::AxisKind::Look;
        if (a && !look) {
            bool neg = false, pos = false;
            // The key lists can be skipped when nothing is down, but SmoothKeys must still run so
            // that the axis returns to 0.
            if (anyKeyEnd) {
                for (KeyCode k : a->negative) neg = neg || keyEnd[static_cast<int>(k)];
                for (KeyCode k : a->positive) pos = pos || keyEnd[static_cast<int>(k)];
            }
            // Opposite keys pressed together cancel out: 1 - 1 gives a target of 0.
            const float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
            axis.keys = SmoothKeys(axis.keys, target, dt);
            Offer(axis.keys, value);
            Offer(target, raw);
            // The stick joins unsmoothed and competes separately in each result. With keys
            // smoothed to 0.3 towards 1 and the stick at -0.7, value becomes -0.7 while raw stays
            // 1.
            const float stick = StickComponent(pad, a->stick);
            Offer(stick, value);
            Offer(stick, raw);
        } else if (look) {
            // A look axis bound to anything but RightX counts as the vertical one.
            const bool isX = a->stick == InputBindings::StickSource::RightX;
            const float sign = a->invert ? -1.0f : 1.0f;
            // SDL's mouse y grows downwards; looking up is positive.
            const float mouse = (isX ? motion.x : -motion.y) * a->sensitivity * sign;
            // Mouse movement is already a distance per frame, but a stick gives a speed and needs
            // dt: full tilt at dt 0.02 makes 60 * 0.02 = 1.2 units. Sensitivity applies to the
            // mouse alone, and invert leaves the on-screen movement untouched.
            const float stick = StickComponent(pad, a->stick) * kPadLookPerSecond * dt * sign;
            const float padDelta = isX ? lookDelta.x : lookDelta.y;
            // The largest source wins instead of the sum, so mouse 3 with stick -1.2 gives 3.
            for (float c : {mouse, stick, padDelta}) {
                Offer(c, value);
                Offer(c, raw);
            }
        }
        if (const auto* v = Alongside(virtualAxis, virtualAxes.end(), name)) {
            Offer(v->second, value);
            Offer(v->second, raw);
        }
        for (size_t i = 0; i < scripts.size(); ++i)
            if (const auto* sa = Alongside(scriptCursors[i].axis, scripts[i].axes.cend(), name)) {
                Offer(sa->second, value);
                Offer(sa->second, raw);
            }
        // On-screen and scripted values may lie outside the range; 2.5 becomes 1 here.
        if (!look) {
            value = Mathf::Clamp(value, -1.0f, 1.0f);
            raw = Mathf::Clamp(raw, -1.0f, 1.0f);
        }
        axis.value = value;
        axis.raw = raw;
    }

    // The copy gives mouseDelta() a fixed answer for the whole frame while new events already add
    // to motion.
    frameMotion = motion;
    motion = Vector2::zero();
    lookDelta = Vector2::zero();
}

// ---------------------------------------------------------------------------------------------

Controls::Controls() : s_(std::make_unique<State>()) {}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
Controls::~Controls() = default;

int Controls::order() const { return kModuleOrder; }

void Controls::BeginFrame() { s_->LatchFrame(); }

// Returns the instance of the current engine, creating it if needed, or null when there is no
// engine or a shut-down engine has none. Callers must handle null, which the getters turn into
// released, zero or default values.
Controls* Controls::Get() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        if (!gWarnedNoEngine) Debug::LogWarning("Controls: used without an engine; input reads as released");
        gWarnedNoEngine = true;
        return nullptr;
    }
    // An engine tearing its scene down after its shutdown hooks ran gets no new instance: nothing
    // would remove it, and the next engine built at the same address would inherit it unlatched.
    if (engine->shutDown()) return gInstance && gInstance->s_->engine == engine ? gInstance : nullptr;
    if (gInstance && gInstance->s_->engine == engine) return gInstance;
    // The old engine pointer is only compared, never followed, and the instance is not removed
    // from that engine's modules because the engine may be gone.
    if (gInstance) {
        // Left over from an engine that shut down without running its hooks.
        delete gInstance;
        gInstance = nullptr;
    }
    auto* controls = new Controls();
    controls->s_->engine = engine;
    gInstance = controls;
    engine->AddModule(controls);
    // The hook owns the instance: it takes the module out of the engine before deleting it, so the
    // engine keeps no dangling pointer, and it clears gInstance only if no newer instance has
    // taken its place.
    engine->AddShutdownHook([engine, controls] {
        engine->RemoveModule(controls);
        if (gInstance == controls) gInstance = nullptr;
        delete controls;
    });
    // Until here the state holds the built-in defaults; loading also registers the names, so they
    // can be read before the first latch.
    controls->s_->UseBindings(InputBindings::Load(Application::settingsFile()));
    return controls;
}

// Creates the instance ahead of the first read, so that latching does not wait for some script to
// ask for input.
void Controls::Install() { Get(); }

// ---- reading ----

bool Controls::GetButton(std::string_view name) {
    // The button getters share this pattern: no instance or an unknown name reads as false. After
    // a tap within one frame, held, down and up are all true together.
    Controls* c = Get();
    const Latch* l = c ? c->s_->FindButton(name) : nullptr;
    return l && l->held;
}

bool Controls::GetButtonDown(std::string_view name) {
    Controls* c = Get();
    const Latch* l = c ? c->s_->FindButton(name) : nullptr;
    return l && l->down;
}

bool Controls::GetButtonUp(std::string_view name) {
    Controls* c = Get();
    const Latch* l = c ? c->s_->FindButton(name) : nullptr;
    return l && l->up;
}

float Controls::GetAxis(std::string_view name) {
    Controls* c = Get();
    const AxisValue* a = c ? c->s_->FindAxis(name) : nullptr;
    return a ? a->value : 0.0f;
}

float Controls::GetAxisRaw(std::string_view name) {
    Controls* c = Get();
    const AxisValue* a = c ? c->s_->FindAxis(name) : nullptr;
    return a ? a->raw : 0.0f;
}

namespace {
// Also guards the array index in the key getters.
bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
// Relies on Mouse0 to Mouse4 being consecutive; 3 gives Mouse3, while -1 or 5 gives None, which
// reads as released.
KeyCode MouseKey(int button) {
    return button >= 0 && button <= 4 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                      : KeyCode::None;
}
}  // namespace

bool Controls::GetKey(KeyCode key) {
    // An invalid key stops before Get(), so it neither indexes the array nor creates an instance.
    Controls* c = ValidKey(key) ? Get() : nullptr;
    return c && c->s_->keys[static_cast<int>(key)].held;
}

bool Controls::GetKeyDown(KeyCode key) {
    Controls* c = ValidKey(key) ? Get() : nullptr;
    return c && c->s_->keys[static_cast<int>(key)].down;
}

bool Controls::GetKeyUp(KeyCode key) {
    Controls* c = ValidKey(key) ? Get() : nullptr;
    return c && c->s_->keys[static_cast<int>(key)].up;
}

bool Controls::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Controls::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Controls::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }

Vector2 Controls::mousePosition() {
    Controls* c = Get();
    return c ? c->s_->pointer : Vector2::zero();
}

Vector2 Controls::mouseDelta() {
    Controls* c = Get();
    return c ? c->s_->frameMotion : Vector2::zero();
}

bool Controls::anyKey() {
    Controls* c = Get();
    if (!c) return false;
    // Mouse buttons share the key array, so a held mouse button counts as well.
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (c->s_->keys[k].held) return true;
    return false;
}

bool Controls::anyKeyDown() {
    Controls* c = Get();
    if (!c) return false;
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (c->s_->keys[k].down) return true;
    return false;
}

// ---- on-screen controls ----

void Controls::SetVirtualButton(std::string_view name, bool pressed) {
    Controls* c = Get();
    if (!c) return;
    auto it = c->s_->virtualButtons.try_emplace(std::string(name)).first;
    // Registers the latch now, so that asking for the name before the next frame does not warn.
    c->s_->buttons.try_emplace(std::string(name));
    // Only the change from released to pressed counts as a tap; repeated calls with true add
    // nothing. True followed by false before the latch leaves held=false, tapped=true, which shows
    // as a press and release in one frame.
    if (pressed && !it->second.held) it->second.tapped = true;
    it->second.held = pressed;
}

void Controls::SetVirtualAxis(std::string_view name, float value) {
    Controls* c = Get();
    if (!c) return;
    // An infinite value would beat every other source in Offer().
    if (!std::isfinite(value)) {
        Debug::LogWarning("Controls: on-screen axis \"", name, "\" set to a non-finite value; using 0");
        value = 0.0f;
    }
    c->s_->virtualAxes[std::string(name)] = value;
    c->s_->axes.try_emplace(std::string(name));
}

void Controls::AddLookDelta(float dx, float dy) {
    Controls* c = Get();
    if (!c) return;
    // The whole movement is dropped if either part is bad, since adding a NaN would spoil what was
    // already summed for this frame.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        Debug::LogWarning("Controls: non-finite look-pad movement ignored");
        return;
    }
    c->s_->lookDelta += Vector2(dx, dy);
}

// Entries are kept and only set to rest, so the next latch reports the up edges. A tap not yet
// latched still shows for one frame.
void Controls::ReleaseVirtualControls() {
    Controls* c = Get();
    if (!c) return;
    for (auto& [name, b] : c->s_->virtualButtons) b.held = false;
    for (auto& [name, v] : c->s_->virtualAxes) v = 0.0f;
    c->s_->lookDelta = Vector2::zero();
}

// Colours are only stored for whoever draws the controls; latching does not use them, and a name
// without one reads as white.
void Controls::SetButtonColor(std::string_view name, const Color& color) {
    if (Controls* c = Get()) c->s_->colors[std::string(name)] = color;
}

Color Controls::GetButtonColor(std::string_view name) {
    Controls* c = Get();
    if (!c) return Color::white();
    auto it = c->s_->colors.find(name);
    return it == c->s_->colors.end() ? Color::white() : it->second;
}

// ---- sources and set-up ----

void Controls::HandleEvent(const SDL_Event& event) {
    Controls* c = Get();
    if (!c) return;
    State& s = *c->s_;
    // Marks a tap only when the key was up before, so a second down event for a held key makes no
    // new press.
    auto press = [&s](KeyCode k, bool down) {
        if (k == KeyCode::None) return;
        const int i = static_cast<int>(k);
        if (down && !s.keyHeld[i]) s.keyTapped[i] = true;
        s.keyHeld[i] = down;
    };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's automatic repeats are no new presses.
            if (event.key.repeat) break;
            KeyCode k = FromSdlKey(event.key.keysym.sym);
            if (k == KeyCode::None) k = FromSdlScancode(event.key.keysym.scancode);
            press(k, event.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            s.pointer = Vector2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // SDL marks mouse events it makes from touches with this id. They move the pointer but
            // must not press a mouse button.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const KeyCode button = FromSdlMouseButton(event.button.button);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // True if this button's press reached the keys, which tells its release apart from one
            // that belongs to the interface.
            const bool held = button != KeyCode::None && s.keyHeld[static_cast<int>(button)];
            if (down && s.interfaceHit && s.interfaceHit(s.pointer)) {
                ++s.interfacePresses;  // a press on an on-screen button or widget
                break;
            }
            // Example: left goes down on the interface (count 1), then right goes down beside it
            // and is held. Right's release is passed on because it is held; left's is not held, so
            // it only brings the count back to 0.
            if (!down && !held && s.interfacePresses > 0) {
                --s.interfacePresses;
                break;
            }
            press(button, down);
            break;
        }
        case SDL_MOUSEMOTION:
            s.pointer = Vector2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            // While a press that began on the interface lasts, movement does not reach the look
            // axes, so dragging a widget does not turn the view.
            if (event.motion.which != SDL_TOUCH_MOUSEID && s.interfacePresses == 0 &&
                (!s.captureManaged || s.captured))
                s.motion += Vector2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            break;
        case SDL_FINGERDOWN:
            // SDL_MOUSE_TOUCHID marks touches that SDL makes from the mouse; only real fingers
            // count as touch use.
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) s.touchSeen = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.ReleaseKeyboard();
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            // Only connecting and disconnecting goes through events; sticks and buttons are read
            // by Poll() in LatchFrame.
            s.gamepad.HandleEvent(event);
            break;
        default:
            break;
    }
}

// The capture calls never create the instance: a component letting the mouse go while its engine
// shuts down must not leave an instance behind for the next engine.
Controls* Controls::Existing() {
    Engine* engine = Engine::TryCurrent();
    return engine && gInstance && gInstance->s_->engine == engine ? gInstance : nullptr;
}

void Controls::SetMouseCaptured(bool captured) {
    Controls* c = Existing();
    if (!c) return;
    State& s = *c->s_;
    // The first call counts as a change even with false, because until then nobody managed the
    // capture and SDL has not been told.
    const bool changed = !s.captureManaged || s.captured != captured;
    s.captureManaged = true;
    s.captured = captured;
    // Without a window or a running video system the wish is still recorded, but SDL is not
    // called.
    if (changed && s.engine && !s.engine->headless() && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    // Movement gathered under the previous mode is dropped so the view does not jump.
    if (changed) s.motion = Vector2::zero();
}

bool Controls::mouseCaptured() {
    Controls* c = Existing();
    return c && c->s_->captured;
}

bool Controls::touchUsed() {
    Controls* c = Existing();
    return c && c->s_->touchSeen;
}

void Controls::SetInterfaceHitTest(std::function<bool(Vector2 windowPixel)> test) {
    if (Controls* c = Get()) {
        c->s_->interfaceHit = std::move(test);
        // Presses counted under the previous test must not swallow releases under the new one.
        c->s_->interfacePresses = 0;
    }
}

void Controls::ReloadBindings() {
    if (Controls* c = Get()) c->s_->UseBindings(InputBindings::Load(Application::settingsFile()));
}

void Controls::LoadBindings(const std::string& path) {
    if (Controls* c = Get()) c->s_->UseBindings(InputBindings::Load(path));
}

void Controls::SetBindings(const InputBindings& bindings) {
    if (Controls* c = Get()) c->s_->UseBindings(bindings);
}

const InputBindings& Controls::bindings() {
    // The function returns a reference, so without an instance it needs an object that outlives
    // the call. Otherwise the reference points into the instance and shows later binding changes.
    static const InputBindings defaults = InputBindings::Defaults();
    Controls* c = Get();
    return c ? c->s_->bindings : defaults;
}

// The count dates from the last latch, so a pad plugged in since then appears with the next frame.
int Controls::gamepadCount() {
    Controls* c = Get();
    return c ? c->s_->pads : 0;
}
