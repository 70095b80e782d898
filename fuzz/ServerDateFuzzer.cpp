// The date endpoint's reply: any text, read as a date or refused.
#include <string_view>

#include "FuzzSupport.h"
#include "menu/ServerDate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int m = 0, d = 0, y = 0;
    if (ServerDate::Parse(std::string_view(reinterpret_cast<const char*>(data), size), m, d, y)) {
        if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1970) __builtin_trap();
    }
    return 0;
}
