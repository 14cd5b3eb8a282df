#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Tabs/MobileTabs.h"

namespace morvane {

// The tablet and phone archive as a list: sections by day, newest first, under the search text.
namespace MobileArchive {

struct Section {
    std::string title;  // "TODAY", "YESTERDAY", or the day written out in upper case
    std::vector<MobileTab> tabs;
    const std::string& id() const { return title; }
    bool operator==(const Section& o) const { return title == o.title && tabs.size() == o.tabs.size() && std::equal(tabs.begin(), tabs.end(), o.tabs.begin(), [](const MobileTab& a, const MobileTab& b) { return a.id == b.id; }); }
};

std::vector<Section> sections(const std::vector<MobileTab>& archived, std::string_view matching, Date now, const Calendar& calendar,
                              std::string_view localeID);
// The row's address line: the http(s) prefix, a leading "www." and one final "/" removed.
std::string subtitle(const MobileTab& tab);

}  // namespace MobileArchive

}  // namespace morvane
