/*
 * Turns JSON text into JsonValue trees and back. Parse runs nlohmann's SAX parser over the text,
 * and Builder hangs each reported value under the innermost open container; a handler that returns
 * false stops the parse. Write walks the tree recursively and leaves the text of scalars and keys
 * to nlohmann. LoadFile and SaveFile add the file access and put the path in front of the error
 * text.
 */
#include "platform/text/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using nlohmann::json;

/// Builds a JsonValue straight from nlohmann's SAX events (no intermediate DOM).
class Builder {
public:
    // Values are written into the caller's object as they arrive, so `root` must outlive the
    // builder and stay where it is.
    explicit Builder(JsonValue& root) : root_(root) {}

    bool null() { return Add(JsonValue()); }
    bool boolean(bool v) { return Add(JsonValue(v)); }
    bool number_integer(json::number_integer_t v) { return Add(JsonValue(static_cast<int64_t>(v))); }
    bool number_unsigned(json::number_unsigned_t v) {
        // Values above the int64_t range become floats and may lose digits: 9223372036854775807
        // stays an integer, 9223372036854775808 does not.
        if (v > static_cast<json::number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            return Add(JsonValue(static_cast<double>(v)));
        return Add(JsonValue(static_cast<int64_t>(v)));
    }
    bool number_float(json::number_float_t v, const json::string_t&) { return Add(JsonValue(static_cast<double>(v))); }
    bool string(json::string_t& v) { return Add(JsonValue(std::move(v))); }
    // JSON text has no binary values; the handler exists because the SAX interface requires it.
    bool binary(json::binary_t&) { return Add(JsonValue()); }
    bool start_object(std::size_t) { return Open(JsonValue::MakeObject()); }
    bool key(json::string_t& k) {
        // Kept until the member's value arrives. Place uses it as soon as a nested object opens,
        // so the inner keys may overwrite it.
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonValue::MakeArray()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error_ = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "line 1, column 5: ..."
        if (auto at = error_.find(" at line "); at != std::string::npos) error_ = error_.substr(at + 4);
        else if (auto close = error_.find("] "); close != std::string::npos) error_ = error_.substr(close + 2);
        return false;
    }

    const std::string& error() const { return error_; }
    void SetError(std::string text) { error_ = std::move(text); }

private:
    // Stores the value and returns its address inside the tree, which Open needs for the stack. An
    // empty stack means the value is the document's root.
    JsonValue* Place(JsonValue value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        JsonValue* parent = stack_.back();
        if (parent->IsArray()) return &parent->Push(std::move(value));
        return &parent->Set(key_, std::move(value));
    }
    bool Add(JsonValue value) {
        Place(std::move(value));
        return true;
    }
    bool Open(JsonValue container) {
        // Checked before the container is stored, and the outermost one counts: if the limit were
        // 3, [[[1]]] would pass and [[[[1]]]] would fail.
        if (static_cast<int>(stack_.size()) >= Json::kMaxDepth) {
            error_ = "nesting deeper than " + std::to_string(Json::kMaxDepth) + " levels";
            return false;
        }
        // Open containers are never moved: only the innermost one grows.
        stack_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        // Drops only the pointer; the container itself is already in the tree.
        stack_.pop_back();
        return true;
    }

    JsonValue& root_;
    std::vector<JsonValue*> stack_;
    std::string key_;
    std::string error_;
};

/// A scalar as JSON text, through nlohmann for its escaping and shortest round-trip floats.
std::string ScalarText(const JsonValue& v) {
    // Starts as null, and stays so for null values and for NaN or infinity, which JSON cannot
    // express.
    json j;
    switch (v.type()) {
        case JsonValue::Type::Bool: j = v.AsBool(); break;
        case JsonValue::Type::Int: j = v.AsInt(); break;
        case JsonValue::Type::Float:
            if (std::isfinite(v.AsFloat())) j = v.AsFloat();
            break;
        case JsonValue::Type::String: j = v.StringRef(); break;
        default: break;
    }
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

/// Objects are written member by member so the order is ours (nlohmann's json sorts keys).
void WriteValue(const JsonValue& v, int indent, int depth, std::string& out) {
    if (v.IsArray() || v.IsObject()) {
        const bool object = v.IsObject();
        const size_t count = v.size();
        out.push_back(object ? '{' : '[');
        // Returns early so that an empty container stays {} or [] even when indenting.
        if (count == 0) {
            out.push_back(object ? '}' : ']');
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) out.push_back(',');
            if (indent >= 0) {
                out.push_back('\n');
                // With an indent of 2, members of the root get 2 spaces and those one level deeper
                // 4; the closing bracket goes back to its own container's depth.
                out.append(static_cast<size_t>(indent) * (depth + 1), ' ');
            }
            if (object) {
                const auto& member = v.members()[i];
                // Keys pass through the same function as string values, which adds the quotes and
                // escapes.
                out += ScalarText(JsonValue(std::string_view(member.first)));
                out += indent >= 0 ? ": " : ":";
                WriteValue(member.second, indent, depth + 1, out);
            } else {
                WriteValue(v.items()[i], indent, depth + 1, out);
            }
        }
        if (indent >= 0) {
            out.push_back('\n');
            out.append(static_cast<size_t>(indent) * depth, ' ');
        }
        out.push_back(object ? '}' : ']');
        return;
    }
    out += ScalarText(v);
}

}  // namespace

bool Json::Parse(std::string_view text, JsonValue& out, std::string& error) {
    out = JsonValue();
    error.clear();
    Builder builder(out);
    bool ok = false;
    try {
        // The last two arguments make the parser reject text after the first value and treat
        // comments as errors.
        ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
    } catch (const std::exception& ex) {
        builder.SetError(ex.what());
        ok = false;
    }
    if (!ok) {
        error = builder.error().empty() ? "not valid JSON" : builder.error();
        // Discards the part built before the error, so a failed parse leaves null and not half a
        // tree.
        out = JsonValue();
    }
    return ok;
}

bool Json::LoadFile(const std::string& path, JsonValue& out, std::string& error) {
    out = JsonValue();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = path + ": read failed";
        return false;
    }
    // An empty file opens normally and fails here, since empty text is not valid JSON.
    if (!Parse(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string Json::Write(const JsonValue& value, int indent) {
    std::string out;
    // Any negative indent means a single line: [1,2]. Zero still breaks lines, but adds no spaces.
    WriteValue(value, indent < 0 ? -1 : indent, 0, out);
    return out;
}

bool Json::SaveFile(const std::string& path, const JsonValue& value, std::string& error, int indent) {
    // Written beside the target and renamed over it at the end, so a failed write leaves the old
    // file as it was. Being in the same directory keeps the rename within one file system in the
    // usual case.
    const std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = temp + ": cannot create";
            return false;
        }
        file << Write(value, indent) << '\n';
        // Pushes buffered data out, so that a full disk shows up in the check below and not
        // unnoticed in the destructor. The block then closes the file before the rename.
        file.flush();
        if (!file) {
            error = temp + ": write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built first because the cleanup below reuses `ec`.
        error = path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
