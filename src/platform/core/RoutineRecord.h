#pragma once
// Engine-side state of one started routine (private to the core).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"

class Behaviour;

namespace detail {
struct RoutineRecord {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::vector<std::coroutine_handle<>> stack;  // outermost first; the last one is resumed
    WaitKind wait = WaitKind::None;
    int64_t waitStart = 0;
    int64_t waitTicks = 0;
    std::function<bool()> predicate;
    uint64_t passAtSuspend = 0;
    uint64_t fixedPassAtSuspend = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;

    /// Destroys every frame, innermost first.
    void DestroyFrames() {
        while (!stack.empty()) {
            auto h = stack.back();
            stack.pop_back();
            h.destroy();
        }
        finished = true;
    }
};
}  // namespace detail
