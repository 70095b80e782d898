// The settings file as the game reads it from disk: size limit, JSON, the "bindings" object.
#include "FuzzSupport.h"
#include "platform/input/InputBindings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::ScratchFolder() + "/settings.json";
    fuzz::WriteBytes(path, data, size);
    const InputBindings bindings = InputBindings::Load(path);
    for (const auto& [name, button] : bindings.buttons()) (void)bindings.Describe(name);
    for (const auto& [name, axis] : bindings.axes()) (void)bindings.Describe(name);
    return 0;
}
