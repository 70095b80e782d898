#pragma once
// A JSON value (null, bool, integer, float, string, array or object) with typed getters that fall
// back instead of failing. Objects keep their members in insertion (or file) order. Parse and write
// with Json (platform/text/Json.h).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Int, Float, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool v) : type_(Type::Bool), bool_(v) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JsonValue(T v) : type_(Type::Int), int_(static_cast<int64_t>(v)) {}
    JsonValue(double v) : type_(Type::Float), float_(v) {}
    JsonValue(float v) : type_(Type::Float), float_(v) {}
    JsonValue(const char* v) : type_(Type::String), string_(v ? v : "") {}
    JsonValue(std::string_view v) : type_(Type::String), string_(v) {}
    JsonValue(std::string v) : type_(Type::String), string_(std::move(v)) {}
    static JsonValue MakeArray() { return JsonValue(Type::Array); }
    static JsonValue MakeObject() { return JsonValue(Type::Object); }

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsInt() const { return type_ == Type::Int; }
    bool IsNumber() const { return type_ == Type::Int || type_ == Type::Float; }
    bool IsString() const { return type_ == Type::String; }
    bool IsArray() const { return type_ == Type::Array; }
    bool IsObject() const { return type_ == Type::Object; }
    /// "null", "bool", "int", "float", "string", "array", "object".
    static const char* TypeName(Type type);

    /// This value as a scalar, or the fallback when it is another type. Integers read as floats;
    /// floats read as integers only when whole and in range.
    bool AsBool(bool fallback = false) const;
    int64_t AsInt(int64_t fallback = 0) const;
    double AsFloat(double fallback = 0.0) const;
    std::string AsString(std::string_view fallback = "") const;
    /// The stored string without copying ("" for other types).
    const std::string& StringRef() const;

    // Objects. Lookups are linear in the member count.
    /// Whether this is an object with that member.
    bool Has(std::string_view key) const;
    /// The member, or null when absent (or this is not an object).
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    /// The member, or a shared null value when absent.
    const JsonValue& operator[](std::string_view key) const;
    /// Member getters: the fallback when the member is absent or null; a warning naming the member and
    /// the fallback when it has another type.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    int64_t GetInt64(std::string_view key, int64_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    double GetDouble(std::string_view key, double fallback = 0.0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    /// Sets a member (a null value becomes an empty object first); an existing member keeps its place.
    /// Ignored with a warning when this is neither null nor an object. The returned reference (to the
    /// member) is valid until this object's members change again.
    JsonValue& Set(std::string_view key, JsonValue value);
    /// Removes a member; false when absent.
    bool Erase(std::string_view key);
    /// Members in order (empty unless an object).
    const std::vector<Member>& members() const { return members_; }

    // Arrays.
    /// Element count of an array, member count of an object, 0 otherwise.
    size_t size() const;
    /// The element, or a shared null value when out of range (or not an array).
    const JsonValue& operator[](size_t index) const;
    const JsonValue& At(size_t index) const { return (*this)[index]; }
    /// Appends (a null value becomes an empty array first). Ignored with a warning for other types.
    /// The returned reference (to the element) is valid until this array changes again.
    JsonValue& Push(JsonValue value);
    /// Elements in order (empty unless an array).
    const std::vector<JsonValue>& items() const { return items_; }

    /// Deep equality; integers and floats compare by value (1 == 1.0), object members in order.
    bool operator==(const JsonValue& other) const;
    bool operator!=(const JsonValue& other) const { return !(*this == other); }

private:
    explicit JsonValue(Type type) : type_(type) {}
    const JsonValue* Typed(std::string_view key, const char* expected, bool (*accept)(const JsonValue&)) const;

    Type type_ = Type::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    double float_ = 0.0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<Member> members_;
};
