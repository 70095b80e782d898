// Key binding entries: the input becomes the value of "bindings", so every run reaches the entry
// readers and the key and pad name lookups.
#include <string>

#include "FuzzSupport.h"
#include "platform/input/InputBindings.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string entry(reinterpret_cast<const char*>(data), size);
    (void)KeyCodeFromName(entry);
    (void)PadControlFromName(entry);
    InputBindings bindings = InputBindings::Defaults();
    bindings.Apply("{\"bindings\": " + entry + "}", "fuzz");
    for (const auto& [name, button] : bindings.buttons()) (void)bindings.Describe(name);
    for (const auto& [name, axis] : bindings.axes()) (void)bindings.Describe(name);
    return 0;
}
