/*
 * Links coroutine frames to the record the scheduler keeps for a routine. An await stores its
 * condition through SetWait, a nested routine is stacked by PushNested, and FinishFrame destroys
 * an ended frame and picks what runs next.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRecord.h"

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing lets the exception's type choose the message. Nothing escapes, so the frame
        // still reaches its final suspend and a nested routine that failed hands control back to
        // its parent.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError("routine stopped by an exception: ", e.what());
    } catch (...) {
        Debug::LogError("routine stopped by an unknown exception");
    }
}

namespace detail {

void SetWait(RoutineRecord* record, WaitKind kind, double seconds, std::function<bool()> predicate) {
    if (!record) return;
    Engine::Clock& clock = Engine::Current().clock();
    record->wait = kind;
    record->predicate = std::move(predicate);
    record->waitTicks = Time::ToTicks(seconds > 0.0 ? seconds : 0.0);
    record->waitStart = kind == WaitKind::Realtime ? clock.realTime : clock.time;
    record->passAtSuspend = Engine::Current().routinePassNumber();
    record->fixedPassAtSuspend = Engine::Current().fixedPassNumber();
}

void PushNested(RoutineRecord* record, std::coroutine_handle<> child) {
    if (record) record->stack.push_back(child);
}

std::coroutine_handle<> FinishFrame(RoutineRecord* record, std::coroutine_handle<> finished) {
    if (!record) {
        finished.destroy();
        return std::noop_coroutine();
    }
    if (!record->stack.empty() && record->stack.back() == finished) record->stack.pop_back();
    finished.destroy();
    if (record->stack.empty()) {
        record->finished = true;
        return std::noop_coroutine();
    }
    // The parent frame stays on the stack unresumed, and control returns to whoever resumed the
    // routine.
    if (record->stopRequested) return std::noop_coroutine();
    return record->stack.back();
}

}  // namespace detail
