/*
 * Stores what code wants pressed or tilted and plays it back one frame at a time. Press, Tap,
 * SetAxis and their key versions just write map entries; Advance later reports those entries into
 * a Frame, counts them down and drops the finished ones. Live sources are listed in a shared
 * registry, which All exposes.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Controls.h"

namespace {

// A function-local static is built on first use, so a source constructed during static
// initialisation still finds a ready list.
std::vector<ScriptedInput*>& Registry() {
    static std::vector<ScriptedInput*> all;
    return all;
}

// Makes sure the current engine latches input, so what a script does shows from the next frame.
void InstallControls() {
    // Without a current engine this does nothing, which is why the press and axis calls repeat it:
    // a source made before the engine gets another chance.
    if (Engine::TryCurrent()) Controls::Install();
}

// One frame of a held entry: reports it into `out` (with whether it was tapped) and counts it
// down; returns false when the entry is used up and should go.
template <class HeldT, class Out, class Key>
bool Step(HeldT& held, Out& out, const Key& key) {
    if (held.tap) {
        out.emplace_back(key, true);
        return false;
    }
    // Until-changed entries hold -1, so they pass this test and the countdown below leaves them
    // alone.
    if (held.frames == 0) return false;
    out.emplace_back(key, false);
    if (held.frames > 0) --held.frames;
    // With frames = 2, the first frame reports and leaves 1, the second reports and leaves 0, and
    // the entry is then erased.
    return held.frames != 0;
}

}  // namespace

ScriptedInput::ScriptedInput() {
    Registry().push_back(this);
    InstallControls();
}

// The registry holds plain pointers, so a source must leave it before its memory goes.
ScriptedInput::~ScriptedInput() { std::erase(Registry(), this); }

const std::vector<ScriptedInput*>& ScriptedInput::All() { return Registry(); }

void ScriptedInput::Press(std::string_view button, int frames) {
    InstallControls();
    if (frames == 0) {
        Release(button);
        return;
    }
    // Replaces any earlier entry for the name, including a tap not yet reported. Every negative
    // count becomes kUntilChanged.
    buttons_[std::string(button)] = Held{frames < 0 ? kUntilChanged : frames, false};
}

void ScriptedInput::Release(std::string_view button) {
    if (auto it = buttons_.find(button); it != buttons_.end()) buttons_.erase(it);
}

void ScriptedInput::Tap(std::string_view button) {
    InstallControls();
    buttons_[std::string(button)] = Held{0, true};
}

void ScriptedInput::PressKey(KeyCode key, int frames) {
    InstallControls();
    if (frames == 0) {
        ReleaseKey(key);
        return;
    }
    keys_[key] = Held{frames < 0 ? kUntilChanged : frames, false};
}

void ScriptedInput::ReleaseKey(KeyCode key) { keys_.erase(key); }

void ScriptedInput::TapKey(KeyCode key) {
    InstallControls();
    keys_[key] = Held{0, true};
}

void ScriptedInput::SetAxis(std::string_view axis, float value, int frames) {
    InstallControls();
    if (frames == 0) {
        ClearAxis(axis);
        return;
    }
    axes_[std::string(axis)] = Value{value, frames < 0 ? kUntilChanged : frames};
}

void ScriptedInput::ClearAxis(std::string_view axis) {
    if (auto it = axes_.find(axis); it != axes_.end()) axes_.erase(it);
}

void ScriptedInput::Clear() {
    buttons_.clear();
    keys_.clear();
    axes_.clear();
}

bool ScriptedInput::IsHolding(std::string_view button) const {
    auto it = buttons_.find(button);
    // A pending tap doesn't count as holding.
    return it != buttons_.end() && !it->second.tap;
}

void ScriptedInput::Advance(Frame& f) {
    f.buttons.clear();
    f.keys.clear();
    f.axes.clear();
    // Step copies the name into the frame before the erase destroys it, and erase returns the next
    // valid iterator.
    for (auto it = buttons_.begin(); it != buttons_.end();)
        it = Step(it->second, f.buttons, it->first) ? std::next(it) : buttons_.erase(it);
    for (auto it = keys_.begin(); it != keys_.end();)
        it = Step(it->second, f.keys, it->first) ? std::next(it) : keys_.erase(it);
    for (auto it = axes_.begin(); it != axes_.end();) {
        f.axes.emplace_back(it->first, it->second.value);
        // Counted after reporting, so an axis set for 1 frame shows in exactly one.
        if (it->second.frames > 0) --it->second.frames;
        it = it->second.frames == 0 ? axes_.erase(it) : std::next(it);
    }
}
