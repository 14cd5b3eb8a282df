#pragma once
#include <string>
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
    bool operator==(const SkillValue&) const = default;
};

}  // namespace morvane
