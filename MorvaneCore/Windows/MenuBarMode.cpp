#include "MorvaneCore/Windows/MenuBarMode.h"

#include <algorithm>

namespace morvane {

namespace LaunchStart {

Launch launch(bool firstRun, bool automaticUpdate, bool withLinks) {
    if (firstRun) return Launch::firstRun;
    if (automaticUpdate) return Launch::automaticUpdate;
    if (withLinks) return Launch::forLink;
    return Launch::opened;
}

bool startsOnNewTab(bool enabled, Launch launch) { return enabled && launch == Launch::opened; }

}  // namespace LaunchStart

namespace MenuBarMode {

QuitOutcome outcome(bool enabled, QuitSource source) {
    return enabled && source == QuitSource::appMenu ? QuitOutcome::stayInMenuBar : QuitOutcome::quit;
}

bool showsInDock(bool inMenuBar, bool windowsOpen) { return !inMenuBar || windowsOpen; }

WindowsOnQuit windowsOnQuit(const std::vector<Window>& windows, const std::optional<UUID>& active, bool restoreWindows) {
    WindowsOnQuit out;
    auto isIncognito = [](const Window& w) { return w.kind == WindowKind::incognito; };
    if (restoreWindows) {
        for (const auto& w : windows)
            if (!isIncognito(w)) out.keep.push_back(w.id);
    } else {
        auto kept = windows.end();
        if (active)
            kept = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return w.id == *active && w.kind == WindowKind::normal; });
        if (kept == windows.end())
            kept = std::find_if(windows.begin(), windows.end(), [](const Window& w) { return w.kind == WindowKind::normal; });
        if (kept == windows.end()) kept = std::find_if_not(windows.begin(), windows.end(), isIncognito);
        if (kept != windows.end()) out.keep.push_back(kept->id);
    }
    for (const auto& w : windows)
        if (std::find(out.keep.begin(), out.keep.end(), w.id) == out.keep.end()) out.close.push_back(w.id);
    return out;
}

}  // namespace MenuBarMode

namespace QuitPrompts {

QuitPrompt on(MenuBarMode::QuitSource source, bool downloadsRunning, bool warnBeforeQuitting) {
    if (source == MenuBarMode::QuitSource::relaunch) return QuitPrompt::none;
    if (downloadsRunning) return QuitPrompt::downloadsInProgress;
    if (warnBeforeQuitting) return QuitPrompt::confirmQuit;
    return QuitPrompt::none;
}

}  // namespace QuitPrompts

QuitRequests::Request QuitRequests::begin() {
    switch (phase_) {
    case Phase::idle: phase_ = Phase::asking; return Request::fresh;
    case Phase::asking: return Request::asking;
    case Phase::quitting: return Request::quitting;
    }
    return Request::fresh;
}

}  // namespace morvane
