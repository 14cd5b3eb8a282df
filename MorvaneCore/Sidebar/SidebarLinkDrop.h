#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Search/TypedURL.h"

namespace morvane {

// Links, files and text dropped on the sidebar from elsewhere become a new tab there, or are
// refused. Only web addresses and files a tab can show are opened; text that is no address
// becomes a search when a search is given.
namespace SidebarLinkDrop {
struct Item {
    std::optional<std::string> url, name, text, file;
    bool operator==(const Item&) const = default;
};

struct Tab {
    std::string url;
    std::string title;  // "" when none is known
    bool operator==(const Tab&) const = default;
};

// Lower case, without the dot.
bool isShownExtension(std::string_view extension);

// `search` turns a text into the address of a search for it.
std::optional<Tab> tab(const std::vector<Item>& items, const std::function<std::string(const std::string&)>& search,
                       std::string_view home = TypedURL::homeFolder());
}  // namespace SidebarLinkDrop

}  // namespace morvane
