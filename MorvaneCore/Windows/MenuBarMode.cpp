#include "MorvaneCore/Windows/MenuBarMode.h"

#include <algorithm>

namespace morvane {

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

}  // namespace morvane
