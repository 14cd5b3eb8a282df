#include "MorvaneCore/Chats/MacChatTitle.h"

#include "MorvaneCore/CardNumbers/CardNumbers.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MacChatTitle {

namespace {
std::string cut(std::string text, std::size_t limit) {
    if (Text::graphemeCount(text) <= limit) return text;
    return Text::graphemePrefix(text, limit - 1) + "\u2026";
}
}  // namespace

std::string title(const std::optional<std::string>& firstMessage) {
    if (!firstMessage) return std::string(empty);
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(*firstMessage);
    // A CR LF is one character, so it becomes one space like a lone line feed.
    std::string text;
    text.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') continue;
        text += trimmed[i] == '\n' ? ' ' : trimmed[i];
    }
    if (text.empty()) return std::string(empty);
    return cut(std::move(text), 60);
}

std::string chipLabel(std::string_view title, std::string_view url) {
    std::string host(url);
    if (auto parsed = URL::parse(url))
        if (auto encoded = parsed->encodedHost()) host = *encoded;
    host = std::string(withoutLeadingWWW(host));
    std::string shown = cut(std::string(title), 28);
    if (!shown.empty() && shown != host) return shown + " \u00b7 " + host;
    return host;
}

// Read by the model: a card number a page puts in its title or its address reads as dots.
std::string context(std::string_view tabTitle, std::string_view url) {
    return "Current tab: \"" + CardNumbers::maskedTitle(tabTitle) + "\" " + CardNumbers::masked(url);
}

}  // namespace morvane::MacChatTitle
