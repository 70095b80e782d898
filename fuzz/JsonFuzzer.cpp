// The JSON reader: whatever parses is written back and must parse to the same value.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/text/Json.h"

namespace {
// Calls the getters whatever type the value holds, so mismatched conversions run too. The results
// are dropped.
void Touch(const JsonValue& v) {
    (void)v.AsBool();
    (void)v.AsInt();
    (void)v.AsFloat();
    (void)v.AsString();
    for (const auto& m : v.members()) {
        (void)v.GetInt(m.first);
        (void)v.GetString(m.first);
        (void)v.GetFloat(m.first);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonValue value;
    std::string error;
    if (!Json::Parse(text, value, error)) return 0;
    Touch(value);
    // Goes one level down only; deeper values are exercised by the write and compare below.
    for (const JsonValue& item : value.items()) Touch(item);
    for (int indent : {-1, 2}) {
        const std::string written = Json::Write(value, indent);
        JsonValue again;
        // Input that fails the first parse is ordinary, but a failed round trip aborts so that the
        // fuzzer records it.
        if (!Json::Parse(written, again, error) || again != value) std::abort();
    }
    return 0;
}
