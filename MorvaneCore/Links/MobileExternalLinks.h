#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace morvane {

// Where a link clicked with modifier keys held opens.
namespace MobileLinkClick {

namespace Modifiers {
inline constexpr int command = 1, shift = 2, option = 4, control = 8;
}

enum class Place { here, backgroundTab, selectedTab, littleWindow };

// Only Command and Shift count.
Place link(int modifiers);
// Shift alone stays here: a chevron has no little window.
Place chevron(int modifiers);
// True for web links the user activated in the main frame or for a new window.
bool answers(std::string_view address, bool linkActivated, bool mainFrameOrNewWindow);

}  // namespace MobileLinkClick

// Whether an address loads in the web view, goes to another application, is asked about first,
// or goes nowhere.
namespace MobileExternalLinks {

struct Answer {
    struct Ask {
        std::optional<std::string> app;  // the other application's name, when known
        bool operator==(const Ask&) const = default;
    };
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct Open {
        bool operator==(const Open&) const = default;
    };
    struct Stay {
        bool operator==(const Stay&) const = default;
    };
    std::variant<Ask, Load, Open, Stay> kind;
    bool operator==(const Answer&) const = default;
};

const std::set<std::string>& webSchemes();
const std::set<std::string>& ownSchemes();
// Schemes whose handler asks the user itself before it calls.
const std::set<std::string>& systemAsks();
inline constexpr std::string_view openButton = "Open";
inline constexpr std::string_view cancelButton = "Cancel";

// The desktop's name for the application that handles a scheme, when there is one.
using AppName = std::function<std::optional<std::string>(std::string_view scheme)>;

// Lower-cased; none unless an ASCII letter starts it and only letters, digits, "+", "-", "." follow.
std::optional<std::string> scheme(std::string_view address);
bool goesOut(std::string_view address);
Answer answer(std::string_view address, bool isMainFrame, bool isUserGesture, const AppName& appName = {});
std::string question(const std::optional<std::string>& app);

}  // namespace MobileExternalLinks

}  // namespace morvane
