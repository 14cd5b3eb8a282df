/*
 * Holds the rules for a panel with two pages, chat and files, where the files page can be reached
 * only while there is a file. Page choice, swipes, dots and menu are pure functions of the page
 * and that flag, so the caller keeps the current page and passes it in. During a swipe dragOffset
 * gives the position, and at its end afterSwipe picks the page. Only FirstFile carries state from
 * call to call, to report a chat's first file once.
 */
#include "MorvaneCore/Agent/AgentPanelPages.h"

#include <algorithm>
#include <cmath>

namespace morvane {

std::string_view rawValue(AgentPanelPage page) { return page == AgentPanelPage::files ? "files" : "chat"; }

// Must mirror rawValue. Matching is exact, so "Files" gives nullopt.
std::optional<AgentPanelPage> agentPanelPageFromRaw(std::string_view raw) {
    if (raw == "files") return AgentPanelPage::files;
    if (raw == "chat") return AgentPanelPage::chat;
    return std::nullopt;
}

namespace AgentPanelPages {

std::string_view title(AgentPanelPage page) { return page == AgentPanelPage::files ? "Files" : "Chat"; }

std::string_view announcement(AgentPanelPage page) { return page == AgentPanelPage::files ? "Files, page 2 of 2" : "Chat, page 1 of 2"; }

// The choice is overridden, not changed, so a caller that keeps it sees files again once there is
// a file.
AgentPanelPage shown(AgentPanelPage chosen, bool hasFile) { return hasFile ? chosen : AgentPanelPage::chat; }

std::optional<AgentPanelPage> toggled(AgentPanelPage page, bool hasFile) {
    return hasFile ? std::optional(other(page)) : std::nullopt;
}

AgentPanelPage afterSwipe(AgentPanelPage from, double dx, double velocity, double width, bool hasFile) {
    if (!hasFile || width <= 0) return AgentPanelPage::chat;
    // The sign makes a move away from the current page positive, so one set of comparisons serves
    // both directions.
    const double s = from == AgentPanelPage::chat ? 1 : -1;
    if (dx * s <= 0) return from;
    // Either a fast flick or a long drag is enough. At width 400 a slow drag of 201 turns the page
    // and one of 200 doesn't.
    return velocity * s > 300 || dx * s > width / 2 ? other(from) : from;
}

// The page follows the finger one to one toward its neighbour, up to one width; movement beyond
// that, or the wrong way, is damped.
double dragOffset(AgentPanelPage from, double dx, double width, bool hasFile) {
    if (width <= 0) return 0;
    double x = 0;
    if (hasFile) {
        if (from == AgentPanelPage::chat)
            x = dx <= 0 ? 0 : std::min(dx, width);
        else
            x = dx >= 0 ? 0 : -std::min(-dx, width);
    }
    const double r = dx - x;
    // Grows ever more slowly and stays below width. From chat at width 400, a dx of -100 gives
    // about -48, and 500 gives 400 plus about 48.
    const double damped = width * (1 - 1 / (0.55 * std::abs(r) / width + 1));
    return x + (r < 0 ? -damped : damped);
}

}  // namespace AgentPanelPages

std::string_view rawValue(AgentPanelMenuItem item) {
    switch (item) {
        case AgentPanelMenuItem::newChat: return "newChat";
        case AgentPanelMenuItem::showFiles: return "showFiles";
        case AgentPanelMenuItem::showChat: return "showChat";
        case AgentPanelMenuItem::sessionInfo: return "sessionInfo";
        case AgentPanelMenuItem::openInLibrary: return "openInLibrary";
    }
    return "";
}

std::string_view title(AgentPanelMenuItem item) {
    switch (item) {
        case AgentPanelMenuItem::newChat: return "New chat";
        case AgentPanelMenuItem::showFiles: return "Show Files";
        case AgentPanelMenuItem::showChat: return "Show Chat";
        case AgentPanelMenuItem::sessionInfo: return "Session info";
        case AgentPanelMenuItem::openInLibrary: return "Open in Library";
    }
    return "";
}

std::string_view symbol(AgentPanelMenuItem item) {
    switch (item) {
        case AgentPanelMenuItem::newChat: return "square.and.pencil";
        case AgentPanelMenuItem::showFiles: return "doc.on.doc";
        case AgentPanelMenuItem::showChat: return "bubble.left";
        case AgentPanelMenuItem::sessionInfo: return "info.circle";
        case AgentPanelMenuItem::openInLibrary: return "books.vertical";
    }
    return "";
}

// Both page items share one action, so the action alone doesn't tell which page to show; toggled
// works that out from the current page.
std::optional<MobileShortcuts::Action> shortcut(AgentPanelMenuItem item) {
    switch (item) {
        case AgentPanelMenuItem::newChat: return MobileShortcuts::Action::newChat;
        case AgentPanelMenuItem::showFiles:
        case AgentPanelMenuItem::showChat: return MobileShortcuts::Action::showFiles;
        case AgentPanelMenuItem::sessionInfo: return MobileShortcuts::Action::sessionInfo;
        case AgentPanelMenuItem::openInLibrary: return std::nullopt;
    }
    return std::nullopt;
}

namespace AgentPanelHeader {

std::optional<AgentPanelDots> dots(bool hasFile, AgentPanelPage page) {
    return hasFile ? std::optional(AgentPanelDots{page}) : std::nullopt;
}

std::vector<AgentPanelMenuItem> menu(AgentPanelPage page, bool hasFile) {
    std::vector<AgentPanelMenuItem> items{AgentPanelMenuItem::newChat};
    if (hasFile) items.push_back(page == AgentPanelPage::chat ? AgentPanelMenuItem::showFiles : AgentPanelMenuItem::showChat);
    items.push_back(AgentPanelMenuItem::sessionInfo);
    items.push_back(AgentPanelMenuItem::openInLibrary);
    return items;
}

// Returns true when a file appears in a chat whose previous update had none: (A, false) then (A,
// true) gives true, and a repeat gives false. It therefore has to be called for chats without
// files too.
bool FirstFile::update(UUID shownChat, bool hasFile) {
    if (chat == shownChat && hasFile && !hadFile && !pulsed.contains(shownChat)) {
        pulsed.insert(shownChat);
        hadFile = true;
        return true;
    }
    // A chat first seen with its file already there is marked as done, so losing that file and
    // gaining another won't report it later.
    if (hasFile) pulsed.insert(shownChat);
    chat = shownChat;
    hadFile = hasFile;
    return false;
}

}  // namespace AgentPanelHeader

}  // namespace morvane
