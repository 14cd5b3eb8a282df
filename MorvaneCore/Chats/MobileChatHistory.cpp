/*
 * Filters chat titles by a typed query and builds the text of a history row. `matches` cuts the
 * query into words and looks for each in the title, while `subtitle` joins its parts and calls
 * `ago` when the chat is not running. The caller passes `now`, so nothing here reads a clock or
 * keeps state.
 */
#include "MorvaneCore/Chats/MobileChatHistory.h"

#include <vector>

#include <fmt/format.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileChatHistory {

namespace {

// The query's words, split at spaces, tabs and line breaks.
std::vector<std::string_view> words(std::string_view query) {
    // The views point into `query`, so its characters must outlive the result.
    std::vector<std::string_view> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(query.data());
    const auto length = static_cast<int32_t>(query.size());
    int32_t begin = 0;
    for (int32_t at = 0; at < length;) {
        const int32_t here = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // Malformed UTF-8 gives a negative `c` and stays inside the word instead of splitting it.
        if (c >= 0 && Text::isWhitespaceOrNewline(static_cast<char32_t>(c))) {
            // In "a  b" the second space has `here == begin`, so no empty word is stored.
            if (here > begin) out.push_back(query.substr(begin, here - begin));
            begin = at;
        }
    }
    if (length > begin) out.push_back(query.substr(begin));
    return out;
}

}  // namespace

bool matches(std::string_view title, std::string_view query) {
    for (const auto& word : words(query))
        if (!Text::localizedStandardContains(title, word)) return false;
    return true;
}

std::string ago(Date date, Date now) {
    const double d = std::chrono::duration<double>(now - date).count();
    if (d < 60) return "just now";
    if (d < 3600) return fmt::format("{} min ago", static_cast<long long>(d / 60));
    if (d < 86400) return fmt::format("{} h ago", static_cast<long long>(d / 3600));
    // Days are spans of 86400 seconds, not calendar days: 47 hours truncate to 1, "yesterday", and
    // 48 hours give "2 days ago".
    const auto days = static_cast<long long>(d / 86400);
    if (days == 1) return "yesterday";
    return fmt::format("{} days ago", days);
}

std::string subtitle(const std::optional<std::string>& tabTitle, Date updatedAt, Date now, bool running, std::string_view status) {
    std::vector<std::string> parts;
    if (running) {
        parts.push_back(tabTitle ? "Working in " + *tabTitle : std::string("Working"));
        parts.emplace_back(status);
    } else {
        if (tabTitle) parts.push_back(*tabTitle);
        parts.push_back(ago(updatedAt, now));
    }
    std::string out;
    for (const auto& part : parts) {
        // An empty status must not leave a separator at the end.
        if (part.empty()) continue;
        if (!out.empty()) out += " \u00B7 ";
        out += part;
    }
    return out;
}

}  // namespace morvane::MobileChatHistory
