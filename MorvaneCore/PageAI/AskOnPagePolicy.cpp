/*
 * Decides when a page can be asked about, what the bar's field and Return key do, when a streaming
 * answer may repaint and where its panel goes. The results depend only on the arguments, except
 * that the pacing also uses the time last passed to shown(). canAsk() builds on supportsURL(), and
 * the field's functions take such an outcome as a plain flag.
 */
#include "MorvaneCore/PageAI/AskOnPagePolicy.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

bool AskOnPagePolicy::offered(Window window, bool setting, bool modelAvailable) {
    return window != Window::littleWindow && setting && modelAvailable;
}

bool AskOnPagePolicy::supportsURL(const std::optional<std::string>& page) {
    if (!page) return false;
    auto url = URL::parse(*page);
    if (!url || !url->scheme()) return false;
    if (!url->hasScheme("http") && !url->hasScheme("https")) return false;
    auto host = url->host();
    if (!host) return true;
    // The whole host is compared in lower case, so other hosts of the same domain pass.
    return Text::lowercased(*host) != excludedHost;
}

bool AskOnPagePolicy::canAsk(const std::optional<std::string>& page, bool incognito, DocumentKind documentKind) {
    if (!supportsURL(page) || incognito) return false;
    // Only these three kinds are refused; `unknown` and `other` can still be asked about.
    return documentKind != DocumentKind::pdf && documentKind != DocumentKind::image &&
           documentKind != DocumentKind::movie;
}

std::string AskOnPagePolicy::placeholder(bool canAsk, bool inConversation) {
    if (!canAsk) return "Find in page…";
    return inConversation ? "Ask a question…" : "Find or ask…";
}

std::optional<AskOnPagePolicy::ReturnKey> AskOnPagePolicy::returnKey(std::string_view query, bool finalZero,
                                                                    bool inConversation, bool canAsk, bool forward) {
    if (Text::trimmingWhitespaceAndNewlines(query).empty()) return std::nullopt;
    // Searching backward never asks, even when the find came up empty.
    if (!forward || !canAsk) return ReturnKey::nextMatch;
    if (finalZero || inConversation) return ReturnKey::ask;
    return ReturnKey::nextMatch;
}

bool AskOnPagePolicy::showsAskButton(std::string_view query, bool canAsk) {
    return canAsk && !Text::trimmingWhitespaceAndNewlines(query).empty();
}

double AskOnPageStreamPacing::delay(double now) const {
    if (!lastShown_) return 0;
    // Shown at 5.00 and asked at 5.04, this gives 0.06 seconds; asked at 5.20, it gives 0.
    return std::max(0.0, *lastShown_ + interval - now);
}

// For a 1000 by 800 page at the origin, inset 10, toolbar 50 and preferred size 500 by 300, the
// usable height is 750 and the width is held to 400, so x is 590 and y is 440.
AskOnPageLayout::Rect AskOnPageLayout::frame(Size preferred, Rect page, double inset, double toolbarOverPage) {
    double usable = std::max(0.0, page.height - (toolbarOverPage >= 0 ? toolbarOverPage : 0));
    inset = std::max(0.0, inset);
    // Half the side caps the inset, so a tiny page leaves no room rather than a negative one.
    double mx = std::min(inset, page.width / 2), my = std::min(inset, usable / 2);
    double room = page.width - 2 * mx;
    double w = room < 0 ? 0 : std::min({std::max(0.0, preferred.width), maximumWidth, room});
    double h = std::min(std::max(0.0, preferred.height), std::max(0.0, usable - 2 * my));
    return {page.x + page.width - mx - w, page.y + usable - my - h, w, h};
}

double AskOnPageLayout::conversationHeight(double content, double input, double available) {
    // NaN needs its own test because it compares false with everything.
    if (std::isnan(content) || content < 0) return 0;
    // Content 600, input 50 and available 400 give 350; an input taller than the space gives 0.
    return std::max(0.0, std::min({content, maximumConversationHeight, available - input}));
}

}  // namespace morvane
