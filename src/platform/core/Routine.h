#pragma once
// Timed sequences as C++20 coroutines. A function returning Routine may co_await:
//   WaitForSeconds(s)          game time (scaled; stands still while timeScale is 0)
//   WaitForSecondsRealtime(s)  real time
//   NextFrame()                resumes after the next frame's Update
//   WaitForFixedUpdate()       resumes in the next fixed step, after FixedUpdate
//   WaitUntil(pred)            resumes in the first frame, after Update, at which pred() holds
//   another Routine            runs it to its end first (nested)
// Routines are started with Behaviour::StartCoroutine and are owned by the engine's scheduler.
#include <coroutine>
#include <cstdint>
#include <functional>

namespace detail {
struct RoutineRecord;
enum class WaitKind : uint8_t { None, Seconds, Realtime, NextFrame, FixedUpdate, Until };
/// Registers the wait of the routine whose frame is `promiseRecord` (engine side).
void SetWait(RoutineRecord* record, WaitKind kind, double seconds, std::function<bool()> predicate);
void PushNested(RoutineRecord* record, std::coroutine_handle<> child);
/// Called when a frame of the record reaches its end: destroys it and returns the frame to go on
/// with (the routine that awaited it, or nothing when the outermost routine ended).
std::coroutine_handle<> FinishFrame(RoutineRecord* record, std::coroutine_handle<> finished);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineRecord* record = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            /// A nested routine hands control back to the routine that awaited it.
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                return detail::FinishFrame(h.promise().record, h);
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the frame (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a Routine runs it as a nested routine of the awaiting one.
    bool await_ready() const noexcept { return !handle_; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        Handle child = Release();
        child.promise().record = parent.promise().record;
        detail::PushNested(parent.promise().record, child);
        return child;
    }
    void await_resume() const noexcept {}

private:
    Handle handle_ = nullptr;
};

/// Handle of a started routine, for StopCoroutine. Empty when starting failed.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        SetWait(h.promise().record, kind, seconds, std::move(predicate));
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {detail::WaitKind::Seconds, seconds, {}}; }
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {detail::WaitKind::Realtime, seconds, {}};
}
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0.0, {}}; }
inline detail::WaitAwaiter WaitForFixedUpdate() { return {detail::WaitKind::FixedUpdate, 0.0, {}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0.0, std::move(predicate)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0.0, [p = std::move(predicate)] { return !p(); }};
}
