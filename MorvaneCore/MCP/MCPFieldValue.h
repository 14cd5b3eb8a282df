#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace morvane {

// The one value form each special input type accepts, reached from what an agent wrote.
namespace MCPFieldValue {
const std::set<std::string, std::less<>>& types();
// The value as the input type takes it; "" for a blank value; nothing when it does not fit.
std::optional<std::string> normalized(std::string_view type, std::string_view value);
}  // namespace MCPFieldValue

// What a text field held before an agent first typed into it, per element of one document,
// and what it added since.
struct MCPFieldReadback {
    struct Added {
        std::string text;
        bool truncated = false;
        bool operator==(const Added&) const = default;
    };
    struct NotTouched {
        bool operator==(const NotTouched&) const = default;
    };
    struct OriginalChanged {
        bool operator==(const OriginalChanged&) const = default;
    };
    using Reading = std::variant<Added, NotTouched, OriginalChanged>;

    static constexpr std::size_t baselineLimit = 100;
    static constexpr std::size_t addedLimit = 4000;

    std::string document;
    std::map<std::int64_t, std::string> baselines;

    static bool qualifies(std::string_view kind, std::string_view inputType);
    static bool browserFillable(std::string_view autocomplete, bool autofilled);
    void touch(std::int64_t node, std::string_view document, std::string_view value);
    Reading read(std::int64_t node, std::string_view document, std::string_view value) const;
};

}  // namespace morvane
