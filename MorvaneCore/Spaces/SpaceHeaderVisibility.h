#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvane {

struct AppSettings;

// Whether the sidebar shows a space's header and the space icons.
struct SpaceHeaderVisibility {
    bool showSpaceHeader = true;
    bool showOnSingleSpace = true;
    int spaceCount = 0;

    enum class ShowAction { showSpaceHeader, showOnSingleSpace };

    static SpaceHeaderVisibility of(const AppSettings& settings, int spaceCount);
    bool singleSpaceMode() const { return !showOnSingleSpace && spaceCount == 1; }
    bool hidesHeader(bool standalone) const;
    bool hidesSpaceIcons(bool standalone) const;
    // The setting that the action showing the header must turn on.
    ShowAction showAction() const;
    bool operator==(const SpaceHeaderVisibility&) const = default;
};

// Where a page that arrives without a place of its own goes.
struct StrayPagePlacement {
    struct Tab {
        std::string profile;
        bool operator==(const Tab&) const = default;
    };
    struct IncognitoWindow {
        bool operator==(const IncognitoWindow&) const = default;
    };
    std::variant<Tab, IncognitoWindow> place;

    // A page that belongs to no profile opens in an incognito window.
    static StrayPagePlacement of(const std::optional<std::string>& profile);
    bool operator==(const StrayPagePlacement&) const = default;
};

// The dialog that renames a space.
namespace SpaceRenameDialog {
struct Action {
    std::string title;
    enum class Role { primary, cancel } role;
    bool operator==(const Action&) const = default;
};
const std::vector<Action>& actions();
std::string title(const std::string& current);
// The trimmed name, at most 60 characters; nothing when it is empty or unchanged.
std::optional<std::string> newName(const std::string& typed, const std::string& current);
}  // namespace SpaceRenameDialog

}  // namespace morvane
