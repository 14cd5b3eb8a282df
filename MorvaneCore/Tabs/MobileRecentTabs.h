#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "MorvaneCore/Tabs/MobileTabs.h"

// The desktop's synced pinned tabs and this device's closed tabs in one list, each page once.
namespace morvane::MobileRecentTabs {

struct Row {
    struct Closed {
        UUID id;  // the archived tab, for restoring
        bool operator==(const Closed&) const = default;
    };
    struct Mac {
        bool operator==(const Mac&) const = default;
    };
    using Source = std::variant<Closed, Mac>;

    std::string title;
    std::string url;
    Source source;
    bool operator==(const Row&) const = default;
};

// Desktop rows first, most recently active first; then closed tabs whose page is not open here.
// Incognito tabs never appear.
std::vector<Row> rows(const std::vector<MobileTab>& open, const std::vector<MobileTab>& archived,
                      const std::optional<SidebarDocument>& mac, int limit);

}  // namespace morvane::MobileRecentTabs
