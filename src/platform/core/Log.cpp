#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
struct LogState {
    std::mutex mutex;
    std::atomic<int> level{static_cast<int>(LogLevel::Info)};
    bool echo = true;
    std::function<double()> clock;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (static_cast<int>(level) < s.level.load()) return;
    std::lock_guard<std::mutex> lock(s.mutex);
    LogLine line{level, s.clock ? s.clock() : 0.0, std::string(text)};
    if (s.echo) std::fprintf(stderr, "%9.3f %-5s %s\n", line.time, LevelName(level), line.text.c_str());
    for (auto& [id, listener] : s.listeners) listener(line);
}

void Log::SetLevel(LogLevel level) { State().level = static_cast<int>(level); }
LogLevel Log::GetLevel() { return static_cast<LogLevel>(State().level.load()); }

bool Log::ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "debug") out = LogLevel::Debug;
    else if (name == "info") out = LogLevel::Info;
    else if (name == "warning" || name == "warn") out = LogLevel::Warning;
    else if (name == "error") out = LogLevel::Error;
    else return false;
    return true;
}

void Log::SetEcho(bool echo) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().echo = echo;
}

void Log::SetClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().clock = std::move(clock);
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() : id_(Log::AddListener([this](const LogLine& line) { lines_.push_back(line); })) {}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view text) const { return Find(text) != nullptr; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

const LogLine* LogCapture::Find(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) return &line;
    return nullptr;
}
