/*
 * Keeps one process-wide table from warning text to when it was last written and how many repeats
 * were held back since, guarded by a mutex. Warn decides under the lock and logs after releasing
 * it. The first Warn with a live engine registers Reset as a shutdown hook, so times from one
 * engine's clock are not compared with the next one's.
 */
#include "platform/physics/WarningLimiter.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
constexpr double kRepeatIntervalSeconds = 5.0;
constexpr size_t kMaxRemembered = 256;

struct Entry {
    double lastWritten = 0.0;
    int swallowed = 0;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, Entry>& Entries() {
    static std::unordered_map<std::string, Entry> entries;
    return entries;
}
bool& HookInstalled() {
    static bool installed = false;
    return installed;
}
double Now() { return Engine::TryCurrent() ? static_cast<double>(Time::realtimeSinceStartup()) : 0.0; }
}  // namespace

void WarningLimiter::Warn(const std::string& text) {
    int swallowed = 0;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        // The memory lasts as long as the engine whose clock it compares with.
        if (Engine* engine = Engine::TryCurrent(); engine && !HookInstalled()) {
            HookInstalled() = true;
            engine->AddShutdownHook([] { WarningLimiter::Reset(); });
        }
        auto& entries = Entries();
        const double now = Now();
        auto it = entries.find(text);
        if (it != entries.end()) {
            // Written at 10 s, repeats at 12 s and 14 s are only counted; one at 15 s is written
            // with a count of 2.
            if (now - it->second.lastWritten < kRepeatIntervalSeconds) {
                ++it->second.swallowed;
                return;
            }
            swallowed = it->second.swallowed;
            it->second = Entry{now, 0};
        } else {
            // A full table is dropped whole, pending counts included, which bounds memory when
            // texts keep varying.
            if (entries.size() >= kMaxRemembered) entries.clear();
            entries.emplace(text, Entry{now, 0});
        }
    }
    if (swallowed > 0)
        Debug::LogWarning(text, " (", swallowed, " more like this)");
    else
        Debug::LogWarning(text);
}

void WarningLimiter::Reset() {
    std::lock_guard<std::mutex> lock(Mutex());
    Entries().clear();
    // Lets the next engine get its own hook.
    HookInstalled() = false;
}
