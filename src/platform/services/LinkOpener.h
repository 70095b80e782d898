#pragma once
// LinkOpener: opens a web address in the desktop's browser. Only http:// and https:// addresses
// without spaces or control characters; the opener program is started directly with the address
// as its one argument (never through a shell). Headless runs only log the address.
#include <string>
#include <string_view>

struct LinkOpener {
    /// True when the address was handed to the opener (or logged, headless).
    static bool Open(const std::string& url);
    static bool IsAllowed(std::string_view url);
    /// The program started (default "xdg-open"; tests point it elsewhere).
    static inline std::string program = "xdg-open";
};
