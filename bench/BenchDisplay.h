#pragma once
// For benchmarks that need a window: without a display, start the program again under xvfb-run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/app/Application.h"

namespace bench {

inline bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

/// Returns true when the caller can open a window now. Without a display it replaces the process
/// with `xvfb-run <program> --under-xvfb` (never returning) or, when that is impossible, prints a
/// skip line and returns false.
inline bool EnsureDisplay(int argc, char** argv, const char* name) {
    if (!Application::NoDisplay()) return true;
    const bool child = argc > 1 && std::string(argv[1]) == "--under-xvfb";
    if (!child && OnPath("xvfb-run")) {
        std::fflush(stdout);
        char* args[] = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                        const_cast<char*>("-screen 0 1280x720x24"), argv[0], const_cast<char*>("--under-xvfb"),
                        nullptr};
        execvp("xvfb-run", args);
    }
    std::printf("%s: no display (and no xvfb-run); skipped\n", name);
    return false;
}

}  // namespace bench
