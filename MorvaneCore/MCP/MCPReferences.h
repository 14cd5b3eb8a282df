#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane {

// The refs an outside agent addresses a page's elements by: "e-<prefix>-<n>", at most 2,000
// per document, never handed out twice by one value.
struct MCPReferences {
    static constexpr std::size_t limit = 2000;

    std::string document;
    std::int64_t sequence = 0;
    std::string prefix;  // a fresh random UUID, lower case
    std::map<std::string, std::int64_t, std::less<>> nodes;
    std::map<std::int64_t, std::string> refs;

    MCPReferences();
    std::optional<std::string> reference(std::int64_t node, std::string_view document);
    void retain(const std::set<std::int64_t>& kept, std::string_view document);
    std::optional<std::int64_t> resolve(std::string_view ref, std::string_view document) const;
};

// Which file input an element an agent chose for an upload stands for.
namespace MCPUploadTarget {

struct Surroundings {
    bool isFileInput = false;
    bool labelsFileInput = false;
    bool isOtherField = false;
    int inside = 0;
    std::vector<int> components;
    bool isButton = false;
    bool submitsForm = false;
    bool operator==(const Surroundings&) const = default;
};

struct Component {
    std::size_t index = 0;
    bool operator==(const Component&) const = default;
};
struct Refused {
    std::string text;
    bool operator==(const Refused&) const = default;
};
enum class Simple { itself, label, inside, chooser };
using Choice = std::variant<Component, Refused, Simple>;

// How the input was reached, for the tool's result: "component", "label", "inside", "chooser".
std::optional<std::string> via(const Choice& choice);
Choice choose(const Surroundings& surroundings);
bool selectionConfirmed(int requested, int changeEvents, int filesAtChange);

}  // namespace MCPUploadTarget

}  // namespace morvane
