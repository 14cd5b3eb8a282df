#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Whether a quit request quits the desktop edition or leaves it in the menu bar, and which
// windows stay. No texts of their own.

namespace MenuBarMode {
enum class QuitSource { appMenu, menuBarItem, appleEvent, relaunch };
enum class QuitOutcome { quit, stayInMenuBar };
enum class WindowKind { normal, blank, incognito };

struct Window {
    UUID id;
    WindowKind kind = WindowKind::normal;
    bool operator==(const Window&) const = default;
};

struct WindowsOnQuit {
    std::vector<UUID> keep;
    std::vector<UUID> close;
    bool operator==(const WindowsOnQuit&) const = default;
};

QuitOutcome outcome(bool enabled, QuitSource source);
bool showsInDock(bool inMenuBar, bool windowsOpen);
WindowsOnQuit windowsOnQuit(const std::vector<Window>& windows, const std::optional<UUID>& active, bool restoreWindows);
}  // namespace MenuBarMode

}  // namespace morvane
