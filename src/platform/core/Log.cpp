/*
 * Filters, stamps and hands out log lines, and escapes outside text so that it fits on one line.
 * All callers share one LogState: the threshold is an atomic read without the lock, while the echo
 * flag, clock and listeners are guarded by its mutex. Write holds that mutex through the echo and
 * the listener calls, so lines from several threads come out whole and in one order. LogCapture is
 * itself a listener that stores copies to search later.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdint>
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

// Built on first use, so static initialisers in other source files can already log.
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
    // This mutex is not recursive and stays held while the clock and the listeners run, so neither
    // may log a line that passes the threshold or call a function here that locks.
    std::lock_guard<std::mutex> lock(s.mutex);
    LogLine line{level, s.clock ? s.clock() : 0.0, std::string(text)};
    if (s.echo) std::fprintf(stderr, "%9.3f %-5s %s\n", line.time, LevelName(level), line.text.c_str());
    for (auto& [id, listener] : s.listeners) listener(line);
}

void Log::SetLevel(LogLevel level) { State().level = static_cast<int>(level); }
LogLevel Log::GetLevel() { return static_cast<LogLevel>(State().level.load()); }

namespace {
/// Length of the valid UTF-8 sequence starting at text[i] (2 to 4), or 0 when it is not one.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could only begin overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}
}  // namespace

std::string Log::Quote(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    size_t i = 0;
    for (; i < text.size() && i < maxBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const size_t n = c >= 0x80 ? Utf8SequenceAt(text, i) : 0; n > 0 && i + n <= maxBytes) {
            out.append(text.substr(i, n));
            i += n - 1;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
    if (i < text.size()) out += "...";
    return out;
}

// Names must match exactly, in lower case; `out` keeps its old value when the name is unknown.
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

// Waits for a Write in progress on another thread, so the listener is not called again once this
// returns. An unknown id changes nothing.
void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

// The listener captures `this`, so the object must stay at one address. lines_ is declared before
// id_ and therefore exists before the first line can arrive.
LogCapture::LogCapture() : id_(Log::AddListener([this](const LogLine& line) { lines_.push_back(line); })) {}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view text) const { return Find(text) != nullptr; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

// The pointer leads into lines_, so the next captured line or Clear can invalidate it. Empty text
// matches the first line.
const LogLine* LogCapture::Find(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) return &line;
    return nullptr;
}
