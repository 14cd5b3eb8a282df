#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// A value of a skill file's header: every scalar is text; lists and maps keep their order,
// and a map may hold a key more than once.
struct SkillValue {
    enum class Kind { text, list, map };
    Kind kind = Kind::text;
    std::string text;                                        // text only
    std::vector<SkillValue> list;                            // list only
    std::vector<std::pair<std::string, SkillValue>> pairs;   // map only

    static SkillValue ofText(std::string text) { return {Kind::text, std::move(text), {}, {}}; }
    static SkillValue ofList(std::vector<SkillValue> values) { return {Kind::list, {}, std::move(values), {}}; }
    static SkillValue ofMap(std::vector<std::pair<std::string, SkillValue>> pairs) { return {Kind::map, {}, {}, std::move(pairs)}; }
    static SkillValue ofTexts(const std::vector<std::string>& texts) {
        std::vector<SkillValue> values;
        for (const auto& t : texts) values.push_back(ofText(t));
        return ofList(std::move(values));
    }

    // The text of a text value; none for a list or a map.
    const std::string* string() const { return kind == Kind::text ? &text : nullptr; }
    // The text items: a text gives itself (nothing when empty), a list its text elements in
    // order (empty ones kept), a map none at all.
    std::optional<std::vector<std::string>> strings() const {
        if (kind == Kind::map) return std::nullopt;
        std::vector<std::string> out;
        if (kind == Kind::text) {
            if (!text.empty()) out.push_back(text);
        } else {
            for (const auto& v : list)
                if (v.kind == Kind::text) out.push_back(v.text);
        }
        return out;
    }
    // For a map, the value of the first pair with this key.
    const SkillValue* operator[](std::string_view key) const {
        if (kind != Kind::map) return nullptr;
        for (const auto& [k, v] : pairs)
            if (k == key) return &v;
        return nullptr;
    }
    bool operator==(const SkillValue&) const = default;
};

}  // namespace morvane
