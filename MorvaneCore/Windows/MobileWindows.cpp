#include "MorvaneCore/Windows/MobileWindows.h"

#include <algorithm>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane::MobileWindows {

std::string heading() { return "Windows on " + std::string(PlatformWords::thisComputer); }

std::string_view title(Command command) {
    constexpr std::string_view titles[] = {"New window", "New private window", "Merge all windows"};
    return titles[int(command)];
}

std::string_view symbol(Command command) {
    constexpr std::string_view symbols[] = {"plus", "hand.raised", "arrow.down.right.and.arrow.up.left"};
    return symbols[int(command)];
}

std::optional<MobileShortcuts::Chord> shortcut(Command command) {
    if (command == Command::newWindow) return MobileShortcuts::Chord{"n", MobileShortcuts::Modifiers::command};
    return std::nullopt;
}

std::string tabCount(int count) { return count == 1 ? "1 tab" : std::to_string(count) + " tabs"; }

std::vector<Row> rows(const std::vector<Window>& windows) {
    std::vector<Row> out;
    for (const auto& window : windows) {
        if (const auto* space = std::get_if<Window::Space>(&window.kind))
            out.push_back({(space->title.empty() ? "Space" : space->title) + " \u00B7 " + tabCount(window.tabs), Row::Icon::window,
                           window.isCurrent, window.id});
        else
            out.push_back({std::string(privateTitle) + " \u00B7 " + tabCount(window.tabs), Row::Icon::privateWindow, window.isCurrent, window.id});
    }
    for (const auto& window : windows)
        if (window.littleWindow)
            out.push_back({"Little Window \u00B7 " + (window.littleWindow->empty() ? std::string("Untitled") : *window.littleWindow),
                           Row::Icon::littleWindow, false, window.id});
    return out;
}

std::vector<Command> commands(const std::vector<Window>& windows) {
    std::vector<Command> out{Command::newWindow, Command::newPrivateWindow};
    if (std::count_if(windows.begin(), windows.end(), [](const Window& w) { return w.isSpaceWindow(); }) > 1)
        out.push_back(Command::mergeAll);
    return out;
}

std::vector<std::string> closedByMerge(const std::vector<Window>& windows) {
    std::vector<std::string> out;
    for (const auto& window : windows)
        if (!window.isCurrent && window.isSpaceWindow()) out.push_back(window.id);
    return out;
}

UUID spaceForNewWindow(const std::vector<UUID>& order, const std::vector<UUID>& shown, UUID current) {
    for (const auto& id : order)
        if (std::find(shown.begin(), shown.end(), id) == shown.end()) return id;
    return current;
}

SidebarDocument privateDocument(UUID id, Date createdAt) {
    auto favorites = SidebarItem::container(ContainerKind::favorites(id), UUID::random(), createdAt);
    auto pinned = SidebarItem::container(ContainerKind::pinned(id), UUID::random(), createdAt);
    auto today = SidebarItem::container(ContainerKind::today(id), UUID::random(), createdAt);
    Space space(id, std::string(privateTitle), "", SpaceTheme::presets().front(), favorites.id, pinned.id, today.id, createdAt);
    SidebarDocument document;
    document.spaceOrder = {id};
    document.spaces = {std::move(space)};
    document.items = {std::move(favorites), std::move(pinned), std::move(today)};
    return document;
}

PrivatePolicy policy(bool privateWindow) {
    const bool keeps = !privateWindow;
    return {keeps, keeps, keeps, keeps};
}

}  // namespace morvane::MobileWindows
