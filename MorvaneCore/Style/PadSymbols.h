#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// System-symbol names, as views and stored records use them, mapped to the icons that draw
// them here: icon-theme names, the "morvane-" ones bundled with the program.
namespace PadSymbols {

struct Entry {
    std::string_view symbol;
    std::string_view icon;  // icon-theme name
    bool operator==(const Entry&) const = default;
};

const std::vector<Entry>& table();
// The icon for a symbol; nothing for a name the table lacks.
std::optional<std::string_view> icon(std::string_view symbol);
// The icon for a symbol, or a neutral fallback so a view always draws something.
std::string_view iconOrFallback(std::string_view symbol);
inline bool isBundled(std::string_view icon) { return icon.starts_with("morvane-"); }

}  // namespace PadSymbols

}  // namespace morvane
