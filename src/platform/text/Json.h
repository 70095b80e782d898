#pragma once
// Reading and writing JSON text without exceptions: failures come back as false plus a message.
#include <string>
#include <string_view>

#include "platform/text/JsonValue.h"

class Json {
public:
    /// Nesting deeper than this is refused (it would only come from broken or hostile files).
    static constexpr int kMaxDepth = 256;

    /// Parses one JSON document. On failure `out` is null, `error` says where and why
    /// ("line 3, column 7: ...") and nothing is thrown.
    static bool Parse(std::string_view text, JsonValue& out, std::string& error);
    /// Reads and parses a file; the error names the path.
    static bool LoadFile(const std::string& path, JsonValue& out, std::string& error);
    /// Writes JSON text, members in their stored order. indent < 0: one line; otherwise pretty
    /// printed with that many spaces. Invalid UTF-8 in strings is written as U+FFFD; NaN and
    /// infinities as null.
    static std::string Write(const JsonValue& value, int indent = 2);
    /// Writes to a temporary file beside `path`, then renames it over `path`.
    static bool SaveFile(const std::string& path, const JsonValue& value, std::string& error, int indent = 2);
};
