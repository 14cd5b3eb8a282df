#include "MorvaneCore/Mac/MacLibrary.h"

#include <glib.h>

#include <string>

namespace morvane::MacLibrary {

std::string_view rawValue(Tab tab) { return tab == Tab::agents ? "Agents" : "Archive"; }

const std::vector<Tab>& allTabs() {
    static const std::vector<Tab> tabs{Tab::agents, Tab::archive};
    return tabs;
}

Tab tabMatchingIgnoringCase(std::string_view text) {
    std::string wanted(text);
    char* lower = g_utf8_strdown(wanted.c_str(), -1);
    wanted = lower;
    g_free(lower);
    for (auto tab : allTabs()) {
        std::string raw(rawValue(tab));
        char* l = g_utf8_strdown(raw.c_str(), -1);
        bool same = wanted == l;
        g_free(l);
        if (same) return tab;
    }
    return Tab::agents;
}

}  // namespace morvane::MacLibrary
