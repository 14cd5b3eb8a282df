#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Where the ask-on-page bar offers questions and what its field and Return key do.
namespace AskOnPagePolicy {

enum class Window { browser, peek, littleWindow };
enum class DocumentKind { unknown, html, pdf, image, movie, other };
enum class ReturnKey { nextMatch, ask };

// Search results pages are not read for questions.
inline constexpr std::string_view excludedHost = "www.google.com";

bool offered(Window window, bool setting, bool modelAvailable);
// An http(s) address whose host is not the excluded one (an address without a host passes).
bool supportsURL(const std::optional<std::string>& page);
bool canAsk(const std::optional<std::string>& page, bool incognito, DocumentKind documentKind);
std::string placeholder(bool canAsk, bool inConversation);
// Absent when the field holds only white space: Return then does nothing.
std::optional<ReturnKey> returnKey(std::string_view query, bool finalZero, bool inConversation, bool canAsk,
                                   bool forward);
bool showsAskButton(std::string_view query, bool canAsk);

}  // namespace AskOnPagePolicy

// Repaints of a streaming answer, at most ten a second, the first at once.
class AskOnPageStreamPacing {
public:
    static constexpr double interval = 0.1;

    // Seconds to wait before the next repaint, on any one clock of the caller's.
    double delay(double now) const;
    void shown(double now) { lastShown_ = now; }

    bool operator==(const AskOnPageStreamPacing&) const = default;

private:
    std::optional<double> lastShown_;
};

// The floating conversation panel over the page, in points with y pointing up.
namespace AskOnPageLayout {

inline constexpr double maximumWidth = 400;
inline constexpr double maximumConversationHeight = 450;

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// In the page's top-right corner below the toolbar, inset from both edges.
Rect frame(Size preferred, Rect page, double inset, double toolbarOverPage);
double conversationHeight(double content, double input, double available);

}  // namespace AskOnPageLayout

}  // namespace morvane
