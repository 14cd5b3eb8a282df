#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Which tab an engine target id belongs to, learned by asking each tab's browser object.
class ExtensionPageTargets {
public:
    using Browser = std::shared_ptr<void>;  // compared by identity
    struct LiveTab {
        UUID tab;
        Browser browser;
    };
    using Answer = std::function<void(std::optional<std::string>)>;

    // Asks the browsers one at a time, on the caller's loop, until a fresh list of tabs holds
    // none unasked; each browser is kept alive until `done` runs. `targetID` must call its
    // answer once (a second call is ignored).
    static void resolve(std::function<std::vector<LiveTab>()> liveTabs, std::function<void(const Browser&, Answer)> targetID,
                        std::function<void(ExtensionPageTargets)> done);

    const std::map<std::string, UUID>& live() const { return live_; }
    // From the tabs open at the end, else from every answer seen (tabs that closed meanwhile).
    std::optional<UUID> tab(std::string_view queuedTarget) const;

private:
    struct Resolving;
    std::map<std::string, UUID, std::less<>> observed_;
    std::map<std::string, UUID> live_;
};

// Where an extension page opens: a space of its profile, reusing an open tab for a singleton.
namespace ExtensionPagePlacement {
struct Space {
    UUID id;
    std::string profile;
    bool operator==(const Space&) const = default;
};
struct OpenTab {
    UUID tab;
    UUID space;
};
struct Target {
    enum class Kind { select, create } kind = Kind::create;
    UUID id;  // the tab to select or the space to create in
    bool operator==(const Target&) const = default;
};
Target target(const Space& focused, const std::vector<Space>& spaces, const std::optional<std::string>& profile,
              const std::vector<OpenTab>& openTabs, bool singleton);
}  // namespace ExtensionPagePlacement

// Retrying an extension page the engine blocked while the extension was starting.
namespace ExtensionPageRetry {
inline constexpr int blockedByClient = -20;
inline constexpr int attempts = 6;
std::optional<std::string> extensionID(std::string_view address);
// Seconds before the next try: 0.25 doubling per attempt, at most 4; none past the last attempt.
std::optional<double> delay(std::string_view url, int errorCode, int attempt, const std::function<bool(const std::string&)>& isOn);
}  // namespace ExtensionPageRetry

// The window a tab opened for an extension goes to.
struct ExtensionTabWindow {
    enum class Kind { incognito, normal, newIncognito } kind = Kind::normal;
    std::optional<UUID> window;  // for incognito
    struct Opener {
        UUID id;
        bool incognito = false;
    };
    static ExtensionTabWindow place(bool offTheRecord, const std::optional<Opener>& openerWindow, const std::vector<UUID>& incognitoWindows);
    bool operator==(const ExtensionTabWindow&) const = default;
};

}  // namespace morvane
