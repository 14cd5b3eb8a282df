#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Where a side panel lives: one tab's own, or the window's (shown for tabs without their own).
struct ExtensionSidePanelSlot {
    std::optional<UUID> tab;  // none: the window slot
    static ExtensionSidePanelSlot window() { return {}; }
    static ExtensionSidePanelSlot ofTab(const UUID& id) { return {id}; }
    bool isWindow() const { return !tab; }
    auto operator<=>(const ExtensionSidePanelSlot&) const = default;
};

struct ExtensionSidePanelState {
    std::string extensionID;
    std::string profile;
    std::string url;
    bool operator==(const ExtensionSidePanelState&) const = default;
};

// The extension's side-panel options as the engine answers them.
struct ExtensionSidePanelOptions {
    std::optional<std::string> path;
    std::optional<bool> enabled;
    // None for no answer, text that is not JSON or not an object; wrong-typed keys are absent.
    static std::optional<ExtensionSidePanelOptions> fromAnswer(const std::optional<std::string>& answer);
    bool operator==(const ExtensionSidePanelOptions&) const = default;
};

// Whether the state shows the extension's default panel page; unreadable options count as yes.
bool isWindowWide(const ExtensionSidePanelState& state, const std::optional<ExtensionSidePanelOptions>& options);

// What a request does to the state shown now.
struct ExtensionSidePanelChange {
    enum class Kind { show, none, hide } kind = Kind::none;
    ExtensionSidePanelState state;  // for show
    bool operator==(const ExtensionSidePanelChange&) const = default;
};

struct ExtensionSidePanelRequest {
    enum class Kind { toggle, open, close };
    std::string extensionID;
    std::string profile;
    Kind kind = Kind::open;
    std::string url;
    std::string targetID;

    // None when a key is missing or mistyped, the word is unknown, or an open or toggle
    // names a page outside the extension.
    static std::optional<ExtensionSidePanelRequest> fromParams(std::string_view params);
    ExtensionSidePanelChange change(const std::optional<ExtensionSidePanelState>& shown) const;
    bool operator==(const ExtensionSidePanelRequest&) const = default;
};

std::optional<ExtensionSidePanelRequest::Kind> extensionSidePanelKindFromRaw(std::string_view);

// What `apply` did, for the front end to carry out.
struct ExtensionSidePanelEdit {
    enum class Kind { show, hide, none } kind = Kind::none;
    ExtensionSidePanelSlot slot;
    ExtensionSidePanelState state;  // for show
    static ExtensionSidePanelEdit none() { return {}; }
    bool operator==(const ExtensionSidePanelEdit&) const = default;
};

enum class ExtensionSidePanelSettling { stale, tab, window };

// The side panels of one window. Each panel shown gets a new load number, so an options
// answer for a page that was replaced meanwhile is recognised as late.
class ExtensionSidePanels {
public:
    const std::map<ExtensionSidePanelSlot, ExtensionSidePanelState>& panels() const { return panels_; }
    std::optional<ExtensionSidePanelState> operator[](const ExtensionSidePanelSlot& slot) const;
    std::optional<int> load(const ExtensionSidePanelSlot& slot) const;
    std::vector<UUID> tabs() const;

    // A tab's own panel, else its split partners' in pane order, else the window's.
    std::optional<ExtensionSidePanelSlot> shownSlot(const std::optional<UUID>& tab, const std::vector<UUID>& split) const;
    ExtensionSidePanelEdit apply(const ExtensionSidePanelRequest& request, const std::optional<UUID>& tab,
                                 const std::vector<UUID>& split, const std::optional<ExtensionSidePanelSlot>& from = std::nullopt);
    std::optional<ExtensionSidePanelState> remove(const ExtensionSidePanelSlot& slot);

    // The load number to ask the engine's options for, once per loading of a tab panel.
    std::optional<int> ask(const ExtensionSidePanelSlot& slot);
    ExtensionSidePanelSettling settle(const ExtensionSidePanelSlot& slot, int load,
                                      const std::optional<ExtensionSidePanelOptions>& options);
    // Moves a tab's panel to the window slot; gives what the window showed before.
    std::optional<ExtensionSidePanelState> moveToWindow(const ExtensionSidePanelSlot& from);

    bool operator==(const ExtensionSidePanels&) const = default;

private:
    struct Load {
        int number = 0;
        bool asked = false;
        bool operator==(const Load&) const = default;
    };
    std::map<ExtensionSidePanelSlot, ExtensionSidePanelState> panels_;
    std::map<ExtensionSidePanelSlot, Load> loads_;
    int lastLoad_ = 0;
};

// Side-panel widths in points.
namespace ExtensionSidePanelWidth {
inline constexpr double initial = 360, minimum = 320, maximum = 640, minimumPageWidth = 400;
double pageMinimum(int panes, double paneMinimum, double gap, bool sideBySide);
double clamp(double width, double container, double gap, double pages);
bool fits(double container, double gap, double pages);
}  // namespace ExtensionSidePanelWidth

}  // namespace morvane
