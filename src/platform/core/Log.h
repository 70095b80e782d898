#pragma once
// The engine log: levelled lines to stderr, with listeners so tests and tools can read them.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    double time;  // engine real time in seconds when written (simulated when headless)
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(const LogLine&)>;

    /// Writes one line if its level is at or above the threshold. Safe to call from any thread.
    static void Write(LogLevel level, std::string_view text);
    /// Lines below this level are dropped (default Info).
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    /// Parses "debug", "info", "warning"/"warn", "error"; false when the name is unknown.
    static bool ParseLevel(std::string_view name, LogLevel& out);
    /// Whether lines are echoed to stderr (default true).
    static void SetEcho(bool echo);
    /// The clock stamped on each line (the app installs the engine's real time).
    static void SetClock(std::function<double()> clock);
    /// Adds a listener called for every written line; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    /// Outside text (from a file, the network, the player) made fit for one log line: in double
    /// quotes, cut to `maxBytes` with "..." after it, and with control characters, quotes,
    /// backslashes and bytes that are not UTF-8 written as escapes (\n, \", \\, \xNN).
    static std::string Quote(std::string_view text, size_t maxBytes = kQuoteBytes);
    static constexpr size_t kQuoteBytes = 80;
};

/// Records every line written while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    /// True when some captured line contains the text.
    bool Contains(std::string_view text) const;
    /// Number of captured lines containing the text.
    int Count(std::string_view text) const;
    /// The first captured line containing the text, or null.
    const LogLine* Find(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int id_;
};

/// Game-facing log calls; arguments are concatenated with stream formatting.
struct Debug {
    template <class... A>
    static void Log(const A&... parts) { Write(LogLevel::Info, parts...); }
    template <class... A>
    static void LogWarning(const A&... parts) { Write(LogLevel::Warning, parts...); }
    template <class... A>
    static void LogError(const A&... parts) { Write(LogLevel::Error, parts...); }
    template <class... A>
    static void LogDebug(const A&... parts) { Write(LogLevel::Debug, parts...); }

    template <class... A>
    static void Write(LogLevel level, const A&... parts) {
        if (level < ::Log::GetLevel()) return;
        std::ostringstream out;
        (out << ... << parts);
        ::Log::Write(level, out.str());
    }
};
