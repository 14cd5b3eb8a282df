#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Page/PageHistory.h"
#include "MorvaneCore/Tabs/MacTabs.h"

namespace morvane {

// The window's tab list file, made to fit what its reader takes. A page can make its address and
// its back-and-forward state large, so the records of those lists are left out as needed (the
// archived tabs' first, then the tabs' from the end), and last the tabs' addresses, home addresses
// and titles are cut short. Pure work: safe on any thread.
namespace MacTabListFile {

struct Bounds {
    std::size_t maxBytes;            // the largest file the reader reads
    std::size_t shortAddressBytes;   // what addresses are cut to when the tab records alone do not fit
    std::size_t shortTitleBytes;
};

struct Encoded {
    std::string bytes;
    int passes = 0;  // how many times the whole file was encoded
};

// The file for `tabs`, with the records of `histories` for its tabs and for the `archived` entries
// (id and address, in the archive's order) that lead to their addresses. None when not even the
// shortest form fits: a file the reader refuses would cost the next start every tab.
std::optional<Encoded> encoded(const MacTabs& tabs, const std::map<UUID, PageHistory>& histories,
                               const std::vector<std::pair<UUID, std::string>>& archived, const Bounds& bounds);

}  // namespace MacTabListFile

}  // namespace morvane
