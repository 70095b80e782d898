/*
 * Implements a tagged value: type_ says which of the scalar, string, array or object fields is
 * meaningful, and the readers check it before they touch one. Lookups go through the const Find,
 * and the named getters add Typed, which filters out absent, null and mismatched members so that a
 * getter can read the result directly. Reads that miss return a fallback or a shared empty object.
 * Set and Push turn a null value into a container on first use, so trees can be built without
 * declaring types first.
 */
#include "platform/text/JsonValue.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace {
// Built on first use and kept until exit, so operator[] can return a reference for a miss and
// chained lookups keep working on it.
const JsonValue& NullValue() {
    static const JsonValue null;
    return null;
}
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

bool IsWhole(double v, int64_t& out) {
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The lower bound is inclusive because -2^63 fits in int64_t, while the upper one is
    // exclusive. Thus 3.0 gives 3, and 3.5, NaN and 2^63 are refused before the cast, which would
    // be undefined for out-of-range values. On refusal out is left unset.
    if (!std::isfinite(v) || v != std::trunc(v) || v < -kLimit || v >= kLimit) return false;
    out = static_cast<int64_t>(v);
    return true;
}
}  // namespace

const char* JsonValue::TypeName(Type type) {
    switch (type) {
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::String: return "string";
        case Type::Array: return "array";
        case Type::Object: return "object";
    }
    return "?";
}

bool JsonValue::AsBool(bool fallback) const { return type_ == Type::Bool ? bool_ : fallback; }

int64_t JsonValue::AsInt(int64_t fallback) const {
    if (type_ == Type::Int) return int_;
    int64_t whole;
    if (type_ == Type::Float && IsWhole(float_, whole)) return whole;
    return fallback;
}

double JsonValue::AsFloat(double fallback) const {
    if (type_ == Type::Float) return float_;
    if (type_ == Type::Int) return static_cast<double>(int_);
    return fallback;
}

std::string JsonValue::AsString(std::string_view fallback) const {
    return type_ == Type::String ? string_ : std::string(fallback);
}

const std::string& JsonValue::StringRef() const { return type_ == Type::String ? string_ : EmptyString(); }

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    // The first match wins. Set depends on this lookup to avoid adding a key twice.
    for (const auto& member : members_)
        if (member.first == key) return &member.second;
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

bool JsonValue::Has(std::string_view key) const { return Find(key) != nullptr; }

const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* v = Find(key);
    return v ? *v : NullValue();
}

// Returns non-null only for a present, non-null member that accept approves. Null counts as absent
// and gives no warning. The predicate is a plain function pointer, so the lambdas passed here
// cannot capture anything.
const JsonValue* JsonValue::Typed(std::string_view key, const char* expected, bool (*accept)(const JsonValue&)) const {
    const JsonValue* v = Find(key);
    if (!v || v->IsNull()) return nullptr;
    if (!accept(*v)) {
        Debug::LogWarning("JSON: member \"", key, "\" is ", TypeName(v->type_), ", expected ", expected,
                          "; using the default");
        return nullptr;
    }
    return v;
}

std::string JsonValue::GetString(std::string_view key, std::string_view fallback) const {
    const JsonValue* v = Typed(key, "a string", [](const JsonValue& j) { return j.IsString(); });
    return v ? v->string_ : std::string(fallback);
}

int64_t JsonValue::GetInt64(std::string_view key, int64_t fallback) const {
    const JsonValue* v = Typed(key, "a whole number", [](const JsonValue& j) {
        int64_t whole;
        return j.IsInt() || (j.type_ == Type::Float && IsWhole(j.float_, whole));
    });
    return v ? v->AsInt(fallback) : fallback;
}

int JsonValue::GetInt(std::string_view key, int fallback) const {
    const JsonValue* v = Typed(key, "a whole number", [](const JsonValue& j) {
        // The smallest int64_t serves as the "not whole" marker. It lies outside the range of int,
        // so no acceptable value is lost to it. For example, 7.0 passes, while 7.5 and 3000000000
        // are rejected and warned about instead of being truncated.
        const int64_t none = std::numeric_limits<int64_t>::min();
        const int64_t value = j.AsInt(none);
        return value != none && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    });
    return v ? static_cast<int>(v->AsInt(fallback)) : fallback;
}

double JsonValue::GetDouble(std::string_view key, double fallback) const {
    const JsonValue* v = Typed(key, "a number", [](const JsonValue& j) { return j.IsNumber(); });
    return v ? v->AsFloat(fallback) : fallback;
}

float JsonValue::GetFloat(std::string_view key, float fallback) const {
    return static_cast<float>(GetDouble(key, fallback));
}

bool JsonValue::GetBool(std::string_view key, bool fallback) const {
    const JsonValue* v = Typed(key, "true or false", [](const JsonValue& j) { return j.IsBool(); });
    return v ? v->bool_ : fallback;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
    if (type_ == Type::Null) type_ = Type::Object;
    if (type_ != Type::Object) {
        Debug::LogWarning("JSON: cannot set member \"", key, "\" on ", TypeName(type_), " value");
        return *this;
    }
    // Assigning in place keeps the member's position, and with it the order used for writing and
    // comparison.
    if (JsonValue* existing = Find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    // Appending may reallocate members_, which invalidates references and pointers to members
    // obtained earlier.
    members_.emplace_back(std::string(key), std::move(value));
    return members_.back().second;
}

bool JsonValue::Erase(std::string_view key) {
    if (type_ != Type::Object) return false;
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->first == key) {
            members_.erase(it);
            return true;
        }
    }
    return false;
}

size_t JsonValue::size() const {
    if (type_ == Type::Array) return items_.size();
    if (type_ == Type::Object) return members_.size();
    return 0;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    if (type_ != Type::Array || index >= items_.size()) return NullValue();
    return items_[index];
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (type_ == Type::Null) type_ = Type::Array;
    if (type_ != Type::Array) {
        Debug::LogWarning("JSON: cannot append to ", TypeName(type_), " value");
        return *this;
    }
    items_.push_back(std::move(value));
    return items_.back();
}

bool JsonValue::operator==(const JsonValue& o) const {
    if (IsNumber() && o.IsNumber()) {
        // Two integers are compared exactly. Going through double would merge neighbours above
        // 2^53, such as 9007199254740992 and 9007199254740993.
        if (type_ == Type::Int && o.type_ == Type::Int) return int_ == o.int_;
        return AsFloat() == o.AsFloat();
    }
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool: return bool_ == o.bool_;
        case Type::String: return string_ == o.string_;
        case Type::Array: return items_ == o.items_;
        // Compares pairs position by position, so the same members in another order are unequal.
        case Type::Object: return members_ == o.members_;
        default: return false;
    }
}
