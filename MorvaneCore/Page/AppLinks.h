#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::AppLinks {

enum class Kind { page, asksFirst, opens, refused };
enum class Typed { load, openApp, search, refuse };

struct Ask {
    std::string title;
    std::string message;
    std::optional<std::string> alwaysAllow;
    bool operator==(const Ask&) const = default;
};

inline constexpr std::array<std::string_view, 16> pageSchemes{"http", "https", "about", "blob", "data", "filesystem", "ws", "wss",
                                                              "file", "javascript", "view-source", "chrome", "chrome-extension",
                                                              "chrome-untrusted", "chrome-search", "devtools"};
inline constexpr std::array<std::string_view, 14> refusedSchemes{"afp", "disk", "disks", "hcp", "ie.http", "login", "mk",
                                                                 "ms-help", "nntp", "res", "shell", "vbscript", "vnd.ms.radio", "qor"};
inline constexpr std::array<std::string_view, 3> openedSchemes{"mailto", "news", "snews"};

Kind kind(std::string_view url);
inline bool mayGoWithoutClick(std::string_view url) {
    Kind k = kind(url);
    return k == Kind::asksFirst || k == Kind::opens;
}
Typed typed(std::string_view text, bool hasApp, bool appIsQor);
// Whether the tab that asked is closed once the link has gone to its app.
bool closesRequester(std::string_view currentURL, bool canGoBack);
// Whether the app registered for the link is this browser: same id (ignoring case) or same path.
bool handsBackToQor(const std::optional<std::string>& handlerID, const std::optional<std::string>& handlerPath, const std::optional<std::string>& ownID,
                    std::string_view ownPath);
Ask ask(std::string_view app, const std::optional<std::string>& initiator, bool rememberable, const std::optional<std::string>& pageHost);
std::string displayOrigin(std::string_view origin);
// Exact and case-sensitive; the empty text is blank too.
bool isBlank(std::string_view url);

// A page may put up one question by itself per load; clicks may ask any number of times.
class RedirectGuard {
public:
    void pageLoaded() { asked_ = false; }
    bool mayAsk(bool userGesture) {
        if (userGesture) return true;
        if (asked_) return false;
        asked_ = true;
        return true;
    }

private:
    bool asked_ = false;
};

}  // namespace morvane::AppLinks
