#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// An engine prompt about an extension (install, re-enable, permissions, …).
struct ExtensionInstallAsk {
    enum class Kind { install, reEnable, permissions, external, remote, repair, request, other };
    struct Permission {
        std::string line;
        std::vector<std::string> details;
        bool operator==(const Permission&) const = default;
    };

    Kind kind = Kind::other;
    std::string name;  // as sent, never blank
    std::vector<Permission> permissions;
    std::vector<std::string> extras;

    // None when the name is blank or a member has the wrong shape.
    static std::optional<ExtensionInstallAsk> fromBridge(const Json& prompt);
    bool operator==(const ExtensionInstallAsk&) const = default;
};

std::string_view rawValue(ExtensionInstallAsk::Kind);
std::optional<ExtensionInstallAsk::Kind> installAskKindFromRaw(std::string_view);

// The texts of the program's own install dialog.
struct ExtensionInstallDialogText {
    static constexpr std::string_view accept = "Add Extension";
    static constexpr std::string_view noPermissions = "This extension requires no special permissions.";
    static constexpr std::string_view permissionsHeading = "It can:";
    static constexpr double acceptDelay = 0.5;  // seconds before the button takes effect

    std::string title;
    std::optional<std::string> message;
    std::optional<std::string> heading;
    std::vector<ExtensionInstallAsk::Permission> lines;

    // Only a plain install without extra lines gets the program's own dialog.
    static bool takes(const ExtensionInstallAsk& ask);
    static ExtensionInstallDialogText of(const ExtensionInstallAsk& ask);
    bool operator==(const ExtensionInstallDialogText&) const = default;
};

}  // namespace morvane
