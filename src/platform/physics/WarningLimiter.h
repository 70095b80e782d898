#pragma once
// WarningLimiter: logs a physics warning, repeating an identical line at most once per interval
// of real time (the count of swallowed repeats is added to the next one).
#include <string>

class WarningLimiter {
public:
    /// Writes `text` as a warning unless the same text was written less than the interval ago.
    static void Warn(const std::string& text);
    /// Forgets what was written (tests).
    static void Reset();
};
