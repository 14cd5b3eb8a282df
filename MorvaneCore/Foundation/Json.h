#pragma once
#include <cmath>
#include <concepts>
#include <expected>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/ReferenceDate.h"

// Records and the files they are stored in are coded with nlohmann-json through these helpers.
// What crosses the model boundary (request and reply bodies, tool schemas, inputs and results)
// is a `JSONValue` instead; the two meet only where a record stores such a value.
namespace morvane {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown inside from_json when a record cannot be read; the lenient helpers below catch it.
struct JsonDecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
using JsonValueType = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*> ||
                                             std::is_same_v<std::decay_t<T>, std::string_view>,
                                         std::string, std::decay_t<T>>;
}  // namespace detail

// Decodes one value strictly by its JSON kind, as the platform's decoder does: a Boolean is
// not a number, a number is not a string, an integer must be whole and in range.
// Gives nullopt rather than throwing.
template <class T, class J>
std::optional<T> jsonDecode(const J& j) noexcept {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) return j.template get<bool>();
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            auto v = j.template get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(v);
        }
        if (j.is_number_integer()) {
            auto v = j.template get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            } else {
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) || v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            }
            return static_cast<T>(v);
        }
        if (j.is_number_float()) {
            double v = j.template get<double>();
            if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
            if (v < static_cast<double>(std::numeric_limits<T>::min()) || v >= static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(v);
        }
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number()) return j.template get<T>();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) return j.template get_ref<const std::string&>();
        return std::nullopt;
    } else if constexpr (detail::IsOptional<T>::value) {
        if (j.is_null()) return T{std::nullopt};
        auto inner = jsonDecode<typename T::value_type>(j);
        if (!inner) return std::nullopt;
        return T{std::move(*inner)};
    } else if constexpr (detail::IsVector<T>::value) {
        // Strict: one unreadable element makes the whole list unreadable (see decodeLenientList).
        if (!j.is_array()) return std::nullopt;
        T out;
        out.reserve(j.size());
        for (const auto& element : j) {
            auto v = jsonDecode<typename T::value_type>(element);
            if (!v) return std::nullopt;
            out.push_back(std::move(*v));
        }
        return out;
    } else if constexpr (detail::IsStringMap<T>::value) {
        if (!j.is_object()) return std::nullopt;
        T out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto v = jsonDecode<typename T::mapped_type>(it.value());
            if (!v) return std::nullopt;
            out.emplace(it.key(), std::move(*v));
        }
        return out;
    } else {
        try {
            return j.template get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
}

// The member `key` of an object, or nullptr when `j` is not an object or has no such key.
template <class J>
const J* jsonMember(const J& j, std::string_view key) noexcept {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// The value at `key`, or `fallback` when the key is missing, null or of the wrong kind.
template <class T, class J>
detail::JsonValueType<T> jsonValue(const J& j, std::string_view key, const T& fallback) {
    using V = detail::JsonValueType<T>;
    if (const J* member = jsonMember(j, key)) {
        if (auto v = jsonDecode<V>(*member)) return std::move(*v);
    }
    return V(fallback);
}

// The value at `key`, or nullopt when it is missing, null or of the wrong kind.
template <class T, class J>
std::optional<T> jsonOptional(const J& j, std::string_view key) {
    if (const J* member = jsonMember(j, key)) {
        if (member->is_null()) return std::nullopt;
        return jsonDecode<T>(*member);
    }
    return std::nullopt;
}

// Reads `key` into `out` when present and readable, leaving `out` untouched otherwise.
// Returns whether it read. Meant for from_json bodies that start from a default record.
template <class T, class J>
bool jsonRead(const J& j, std::string_view key, T& out) {
    if (const J* member = jsonMember(j, key)) {
        if (auto v = jsonDecode<T>(*member)) {
            out = std::move(*v);
            return true;
        }
    }
    return false;
}

// The value at a key the record cannot do without; throws JsonDecodingError when missing or unreadable.
template <class T, class J>
T jsonRequire(const J& j, std::string_view key) {
    const J* member = jsonMember(j, key);
    if (!member) throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    auto v = jsonDecode<T>(*member);
    if (!v) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    return std::move(*v);
}

// The value at an optional key: none when it is missing or null; throws JsonDecodingError
// when it is there but unreadable. For records where only absence is forgiven.
template <class T, class J>
std::optional<T> jsonRequireIfPresent(const J& j, std::string_view key) {
    const J* member = jsonMember(j, key);
    if (!member || member->is_null()) return std::nullopt;
    auto v = jsonDecode<T>(*member);
    if (!v) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    return v;
}

// The same with a default for a missing or null key.
template <class T, class J>
detail::JsonValueType<T> jsonRequireOr(const J& j, std::string_view key, const T& fallback) {
    using V = detail::JsonValueType<T>;
    if (auto v = jsonRequireIfPresent<V>(j, key)) return std::move(*v);
    return V(fallback);
}

// Decodes an array element by element, skipping elements that cannot be read.
// Anything that is not an array gives an empty list.
template <class T, class J>
std::vector<T> decodeLenientList(const J& array) {
    std::vector<T> out;
    if (!array.is_array()) return out;
    out.reserve(array.size());
    for (const auto& element : array) {
        if (auto v = jsonDecode<T>(element)) out.push_back(std::move(*v));
    }
    return out;
}

// The list at `key` of an object, read leniently; missing or not a list gives an empty list.
template <class T, class J>
std::vector<T> decodeLenientList(const J& j, std::string_view key) {
    if (const J* member = jsonMember(j, key)) return decodeLenientList<T>(*member);
    return {};
}

// Sets `key` only when the value is present (an absent optional leaves the key out).
template <class J, class T>
void jsonSetIfPresent(J& j, std::string_view key, const std::optional<T>& value) {
    if (value) j[std::string(key)] = *value;
}

// How deeply parsed text may nest arrays and objects: what is parsed is later copied, compared
// and written by recursive code, so text from outside nesting deeper is refused.
inline constexpr std::size_t maxJsonNesting = 512;
// Whether no array or object of `text` lies more than `limit` deep; strings are skipped, and
// the rest is not checked.
bool jsonNestsWithin(std::string_view text, std::size_t limit = maxJsonNesting) noexcept;

// Parses text without throwing; nullopt for text that is not JSON or nests past maxJsonNesting.
std::optional<Json> parseJson(std::string_view text) noexcept;
std::optional<OrderedJson> parseOrderedJson(std::string_view text) noexcept;

// Parses and decodes in one go; nullopt when either fails.
template <class T>
std::optional<T> decodeJson(std::string_view text) noexcept {
    auto j = parseJson(text);
    if (!j) return std::nullopt;
    return jsonDecode<T>(*j);
}

// Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string encodeJson(const Json& j);
std::string encodeJson(const OrderedJson& j);
// Compact text as the platform's encoder writes it: as encodeJson, with every "/" escaped.
std::string encodeJsonEscapingSlashes(const Json& j);
// A number as the platform writes it: a whole value below 10^15 without a fraction.
Json jsonNumber(double value);
// Indented by two spaces, for files people may read.
std::string encodeJsonPretty(const Json& j);
std::string encodeJsonPretty(const OrderedJson& j);

// A stored JSON file: nullopt when it is missing, unreadable or not JSON (callers fall back to
// their default without a message).
std::optional<Json> readJsonFile(const std::filesystem::path& path);
template <class T>
std::optional<T> decodeJsonFile(const std::filesystem::path& path) {
    auto j = readJsonFile(path);
    if (!j) return std::nullopt;
    return jsonDecode<T>(*j);
}
// Writes the file whole and atomically, creating its folder first.
std::expected<void, std::string> writeJsonFile(const std::filesystem::path& path, const Json& j, bool pretty = false);
std::expected<void, std::string> writeJsonFile(const std::filesystem::path& path, const OrderedJson& j, bool pretty = false);

}  // namespace morvane

// An absent optional codes as null, and null decodes to an absent optional.
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const std::optional<T>& value) {
        if (value) j = *value;
        else j = nullptr;
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, std::optional<T>& value) {
        if (j.is_null()) value.reset();
        else value = j.template get<T>();
    }
};
}  // namespace nlohmann

// Dates code as the platform's default: seconds since the reference date, as a number.
namespace nlohmann {
template <>
struct adl_serializer<morvane::Date> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const morvane::Date& date) {
        j = morvane::secondsSinceReferenceDate(date);
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, morvane::Date& date) {
        if (!j.is_number()) throw morvane::JsonDecodingError("a date must be a number");
        // A moment the clock cannot hold makes the record unreadable, so it is never
        // written back as another date.
        auto held = morvane::heldDateFromReferenceSeconds(j.template get<double>());
        if (!held) throw morvane::JsonDecodingError("a date the clock cannot hold");
        date = *held;
    }
};
}  // namespace nlohmann
