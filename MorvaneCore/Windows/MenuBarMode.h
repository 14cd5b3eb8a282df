#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What the desktop edition consults at its two ends: the kind of launch, whether a quit
// request quits or leaves the program in the menu bar (and which windows stay), the prompt a
// quit needs, and the state that keeps overlapping quit requests apart. No texts of their own.

namespace LaunchStart {
enum class Launch { opened, forLink, automaticUpdate, firstRun };
Launch launch(bool firstRun, bool automaticUpdate, bool withLinks);
bool startsOnNewTab(bool enabled, Launch launch);
}  // namespace LaunchStart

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

enum class QuitPrompt { none, confirmQuit, downloadsInProgress };
namespace QuitPrompts {
QuitPrompt on(MenuBarMode::QuitSource source, bool downloadsRunning, bool warnBeforeQuitting);
}

// A request that arrives while a prompt is up or quitting is under way starts no second prompt.
class QuitRequests {
public:
    enum class Request { fresh, asking, quitting };  // `fresh`: nothing under way, ask now

    Request begin();
    void answered(bool quit) { phase_ = quit ? Phase::quitting : Phase::idle; }
    void cancelled() { phase_ = Phase::idle; }

    bool operator==(const QuitRequests&) const = default;

private:
    enum class Phase { idle, asking, quitting };
    Phase phase_ = Phase::idle;
};

}  // namespace morvane
