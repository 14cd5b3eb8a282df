#include "MorvaneCore/Mac/MacLibrary.h"

#include <glib.h>

#include <string>

#include "MorvaneCore/Foundation/Text.h"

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

std::vector<UUID> finished(const std::vector<MobileAgentChats::Summary>& history, const std::set<UUID>& running) {
    std::vector<UUID> ids;
    for (const auto& summary : history)
        if (!running.contains(summary.id)) ids.push_back(summary.id);
    return ids;
}

}  // namespace morvane::MacLibrary

namespace morvane {

std::string_view MacLibraryRun::label(Status status) {
    switch (status) {
    case Status::done: return "Done";
    case Status::failed: return "Failed";
    case Status::stopped: return "Stopped";
    case Status::unfinished: return "Unfinished";
    }
    return "Unfinished";
}

namespace {
void eraseAll(std::string& line, std::string_view mark) {
    for (auto at = line.find(mark); at != std::string::npos; at = line.find(mark, at)) line.erase(at, mark.size());
}
}  // namespace

std::optional<std::string> MacLibraryRun::firstLine(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = Text::trimmingWhitespace(text.substr(start, end - start));
        while (!line.empty() && std::string_view("#>-*").find(line.front()) != std::string_view::npos)
            line = Text::trimmingWhitespace(std::string_view(line).substr(1));
        eraseAll(line, "**");
        eraseAll(line, "`");
        if (!line.empty()) return line;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace morvane
