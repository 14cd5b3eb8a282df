#pragma once
#include <string>

#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane::bench {

// A fresh sidebar with `count` spaces ("Personal", "Space 1", …), each with its three containers.
inline SidebarDocument withSpaces(int count, Date now) {
    SidebarDocument doc = SidebarDocument::fresh(now);
    for (int s = 1; s < count; ++s) {
        auto other = SidebarDocument::fresh(now);
        other.spaces[0].setTitle("Space " + std::to_string(s));
        doc.spaces.push_back(other.spaces[0]);
        doc.spaceOrder.push_back(other.spaces[0].id);
        for (auto& item : other.items) doc.items.push_back(item);
    }
    return doc;
}

}  // namespace morvane::bench
