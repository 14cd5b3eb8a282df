#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// A map whose keys are UUIDs is written the platform's way: not as an object but as one
// array alternating each key's upper-case text with its value, ["<key>", value, …].

// Written as `J` (Json or OrderedJson); `write` turns a value into one.
template <class J = Json, class Value, class Write>
J encodeUUIDMap(const std::map<UUID, Value>& map, Write write) {
    J out = J::array();
    for (const auto& [key, value] : map) {
        out.push_back(key.string());
        out.push_back(write(value));
    }
    return out;
}

template <class J = Json, class Value>
J encodeUUIDMap(const std::map<UUID, Value>& map) {
    return encodeUUIDMap<J>(map, [](const Value& v) { return J(v); });
}

// None unless `json` is an array of even length whose keys are UUID texts and whose values
// `read` accepts (it gives an optional). A repeated key keeps its last value.
template <class Value, class Read>
std::optional<std::map<UUID, Value>> decodeUUIDMap(const Json& json, Read read) {
    if (!json.is_array() || json.size() % 2 != 0) return std::nullopt;
    std::map<UUID, Value> out;
    for (std::size_t i = 0; i < json.size(); i += 2) {
        const Json& key = json[i];
        auto id = key.is_string() ? UUID::fromString(key.get_ref<const std::string&>()) : std::nullopt;
        if (!id) return std::nullopt;
        auto value = read(json[i + 1]);
        if (!value) return std::nullopt;
        out.insert_or_assign(*id, std::move(*value));
    }
    return out;
}

template <class Value>
std::optional<std::map<UUID, Value>> decodeUUIDMap(const Json& json) {
    return decodeUUIDMap<Value>(json, [](const Json& v) { return jsonDecode<Value>(v); });
}

}  // namespace morvane
