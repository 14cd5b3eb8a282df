#pragma once
#include <concepts>
#include <type_traits>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

// `JSONValue` is the JSON of the model boundary: request and reply bodies, tool schemas, tool
// inputs and results, read strictly and written sorted and compact. Stored records use the
// nlohmann-based coding in Foundation/Json.h; the converters below are only for a record that
// stores one of these values.
namespace morvane {

// Why a text could not be read as JSON, or a value could not be written as JSON.
struct JSONError {
    std::string detail;
    std::string message() const { return detail; }
    bool operator==(const JSONError&) const = default;
};

class JSONValue;

// The result of a subscript: a value found inside another one, or nothing. Subscripts chain
// through nothing, so `reply["error"]["message"].stringValue()` never fails.
class JSONRef {
public:
    JSONRef() = default;
    explicit JSONRef(const JSONValue* value) : value_(value) {}

    explicit operator bool() const { return value_ != nullptr; }
    const JSONValue& operator*() const { return *value_; }
    const JSONValue* operator->() const { return value_; }
    const JSONValue* get() const { return value_; }
    std::optional<JSONValue> value() const;

    JSONRef operator[](std::string_view key) const;
    JSONRef operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    JSONRef operator[](I index) const {
        if constexpr (std::is_signed_v<I>)
            if (index < 0) return JSONRef();
        return element(static_cast<std::size_t>(index));
    }
    JSONRef element(std::size_t index) const;

    std::optional<bool> boolValue() const;
    std::optional<double> numberValue() const;
    // The number without its fraction when it is finite and within [min, max] (bounds past
    // ±2^53 narrow to it); nothing otherwise, as for a missing member. Numbers from outside
    // become integers only through this.
    std::optional<std::int64_t> integerValue(std::int64_t min, std::int64_t max) const;
    const std::string* stringValue() const;
    bool isNull() const;

private:
    const JSONValue* value_ = nullptr;
};

// The agent runtime's JSON value: model messages, tool definitions and inputs, tool results,
// page answers and MCP messages. Booleans and numbers are kept apart; object keys are sorted.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    // In the order of the cases.
    enum class Kind { boolean, number, string, array, object, null };

    JSONValue() : storage_(nullptr) {}
    JSONValue(std::nullptr_t) : storage_(nullptr) {}
    JSONValue(bool value) : storage_(value) {}
    JSONValue(double value) : storage_(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    JSONValue(I value) : storage_(static_cast<double>(value)) {}
    JSONValue(std::string value) : storage_(std::move(value)) {}
    JSONValue(std::string_view value) : storage_(std::string(value)) {}
    JSONValue(const char* value) : storage_(std::string(value)) {}
    JSONValue(Array value) : storage_(std::move(value)) {}
    JSONValue(Object value) : storage_(std::move(value)) {}

    static JSONValue null() { return JSONValue(); }
    static JSONValue boolean(bool value) { return JSONValue(value); }
    static JSONValue number(double value) { return JSONValue(value); }
    static JSONValue string(std::string value) { return JSONValue(std::move(value)); }
    static JSONValue array(Array elements = {}) { return JSONValue(std::move(elements)); }
    static JSONValue array(std::initializer_list<JSONValue> elements) { return JSONValue(Array(elements)); }
    // {{"type", "text"}, {"text", text}}; a repeated key keeps its last value.
    static JSONValue object(std::initializer_list<std::pair<std::string, JSONValue>> members);

    // One JSON value from UTF-8 text; top-level scalars are accepted, an empty text is not.
    static std::expected<JSONValue, JSONError> parse(std::string_view text);

    // Compact JSON, keys sorted, "/" left as it is, whole numbers below 10^15 without a
    // fraction. Fails on text that is not UTF-8 and on numbers JSON cannot hold (NaN, infinity).
    std::expected<std::string, JSONError> encoded() const;
    // The same text, never failing: broken UTF-8 becomes U+FFFD and NaN or infinity null.
    std::string compactText() const;
    void appendCompactText(std::string& out) const;

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isNumber() const { return kind() == Kind::number; }
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }
    bool isNull() const { return kind() == Kind::null; }

    std::optional<bool> boolValue() const;
    std::optional<double> numberValue() const;
    const std::string* stringValue() const { return std::get_if<std::string>(&storage_); }
    const Array* arrayValue() const { return std::get_if<Array>(&storage_); }
    Array* arrayValue() { return std::get_if<Array>(&storage_); }
    const Object* objectValue() const { return std::get_if<Object>(&storage_); }
    Object* objectValue() { return std::get_if<Object>(&storage_); }

    // The member under a key of an object (a JSON null member is the null value), else nothing.
    JSONRef operator[](std::string_view key) const;
    JSONRef operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // The element at an index of an array, else nothing.
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    JSONRef operator[](I index) const {
        if constexpr (std::is_signed_v<I>)
            if (index < 0) return JSONRef();
        return element(static_cast<std::size_t>(index));
    }
    JSONRef element(std::size_t index) const;

    // Sets a member of an object value; a value of any other kind becomes an object first.
    void set(std::string key, JSONValue value);
    // Appends to an array value; a value of any other kind becomes an array first.
    void push(JSONValue value);

    bool operator==(const JSONValue&) const = default;

private:
    std::variant<bool, double, std::string, Array, Object, std::nullptr_t> storage_;
};

// Its compact text, for test messages and diagnostics.
std::ostream& operator<<(std::ostream& out, const JSONValue& value);

// A value is stored in other JSON as itself, never wrapped.
void to_json(nlohmann::json& j, const JSONValue& value);
void from_json(const nlohmann::json& j, JSONValue& value);
void to_json(nlohmann::ordered_json& j, const JSONValue& value);
void from_json(const nlohmann::ordered_json& j, JSONValue& value);

}  // namespace morvane
