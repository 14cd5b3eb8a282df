#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Style/MacPopover.h"

namespace morvane {

// The engine's own pages under its scheme, shown and typed under the program's.
namespace ChromePageAddress {
inline constexpr std::string_view chromePrefix = "chrome://";
inline constexpr std::string_view ownPrefix = "morvane://";
std::string typed(std::string_view address);    // morvane://x -> chrome://x
std::string display(std::string_view address);  // chrome://x -> morvane://x
inline std::string query(std::string_view address) { return display(address); }
}  // namespace ChromePageAddress

namespace ChromeCommandPages {
// The front page, then the window's pages, then the others, each object once.
template <class T>
std::vector<T*> order(T* front, const std::vector<T*>& sameWindow, const std::vector<T*>& elsewhere) {
    std::vector<T*> out;
    auto add = [&](T* page) {
        if (page && std::find(out.begin(), out.end(), page) == out.end()) out.push_back(page);
    };
    add(front);
    for (T* page : sameWindow) add(page);
    for (T* page : elsewhere) add(page);
    return out;
}
}  // namespace ChromeCommandPages

namespace IncognitoPages {
const std::vector<std::string>& blockedHosts();
// Whether an off-the-record window may open the address.
bool allows(std::string_view address);
}  // namespace IncognitoPages

namespace HandoffPage {
std::optional<URL> url(std::string_view address, bool offTheRecord);
}

// Windows the engine opens by itself without a parent, placed over the browser window.
namespace ChromiumDialog {
inline constexpr std::string_view windowClass = "NativeWidgetMacNSWindow";
inline constexpr std::uint64_t windowModalStyle = 0x8001;
bool isParentless(std::string_view className, std::uint64_t styleMask, bool isSheet, bool hasParent);
// Under the window's title bar, centred, kept on the screen's visible frame (y grows upwards).
MacPopover::Rect frame(MacPopover::Size size, const MacPopover::Rect& over, double titleBarHeight,
                       const MacPopover::Rect& screen);
}  // namespace ChromiumDialog

namespace EngineVersion {
std::string label(std::string_view chromium, std::string_view cef, std::string_view separator);
}
namespace MorvaneVersion {
std::string line(std::string_view shortVersion, std::string_view build, std::string_view engine);
}

}  // namespace morvane
