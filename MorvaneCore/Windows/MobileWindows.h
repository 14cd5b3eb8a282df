#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// The tablet's window list and window commands, from a description of its windows.
namespace morvane::MobileWindows {

struct Window {
    struct Space {
        std::string title;
        bool operator==(const Space&) const = default;
    };
    struct Private {
        bool operator==(const Private&) const = default;
    };
    using Kind = std::variant<Space, Private>;

    std::string id;
    Kind kind;
    int tabs = 0;
    std::optional<std::string> littleWindow;  // the open little window's title
    bool isCurrent = false;
    bool isSpaceWindow() const { return std::holds_alternative<Space>(kind); }
    bool operator==(const Window&) const = default;
};

struct Row {
    enum class Icon { window, littleWindow, privateWindow };
    std::string title;
    Icon icon = Icon::window;
    bool checked = false;
    std::string windowID;
    bool operator==(const Row&) const = default;
};

enum class Command { newWindow, newPrivateWindow, mergeAll };

struct PrivatePolicy {
    bool persistentWebsiteData = true;
    bool recordsHistory = true;
    bool savesSidebar = true;
    bool syncs = true;
    bool operator==(const PrivatePolicy&) const = default;
};

std::string heading();
inline constexpr std::string_view privateTitle = "Private";

std::string_view title(Command);
std::string_view symbol(Command);
std::optional<MobileShortcuts::Chord> shortcut(Command);

std::string tabCount(int count);
// One row per window, then one per little window, in the order given.
std::vector<Row> rows(const std::vector<Window>& windows);
// "Merge all windows" only with more than one space window.
std::vector<Command> commands(const std::vector<Window>& windows);
// Every window but the current one and the private ones.
std::vector<std::string> closedByMerge(const std::vector<Window>& windows);
// The first space no window shows, else the current one.
UUID spaceForNewWindow(const std::vector<UUID>& order, const std::vector<UUID>& shown, UUID current);
// One empty "Private" space with fresh containers.
SidebarDocument privateDocument(UUID id, Date createdAt);
// A private window keeps nothing: no website data, history, sidebar or sync.
PrivatePolicy policy(bool privateWindow);

}  // namespace morvane::MobileWindows

namespace morvane {
template <> struct RawNames<MobileWindows::Row::Icon> {
    static constexpr std::array<std::string_view, 3> names{"window", "littleWindow", "privateWindow"};
};
template <> struct RawNames<MobileWindows::Command> {
    static constexpr std::array<std::string_view, 3> names{"newWindow", "newPrivateWindow", "mergeAll"};
};
}  // namespace morvane
