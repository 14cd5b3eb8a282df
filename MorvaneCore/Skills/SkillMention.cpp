/*
 * Handles `$name` mentions while they are typed and after the message is sent. In the composer,
 * `active` finds the mention at the caret, its query feeds `suggestions`, and the `$` position it
 * returns is what `complete` needs to put the chosen name in. `mentions` works on its own over a
 * whole message. The text is UTF-8 and scanned by bytes, so caret positions are converted from
 * UTF-16 on the way in and back on the way out.
 */
#include "MorvaneCore/Skills/SkillMention.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UTF16.h"

namespace morvane::SkillMention {

namespace {
// Testing single bytes is enough: no byte of a multi-byte UTF-8 character falls in the ASCII
// range.
bool nameLike(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }
bool breaksWords(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::optional<Active> active(std::string_view text, std::size_t cursor) {
    const std::size_t end = UTF16::byteIndex(text, cursor);
    if (UTF16::offset(text, end) != cursor) return std::nullopt;  // inside a character, or past the end
    // For "use $week" with the caret at 9, this walks back to 5; the `$` is then at 4 and the
    // query is "week".
    std::size_t at = end;
    while (at > 0 && nameLike(text[at - 1])) --at;
    // A `$` with nothing after it is still active. Its empty query makes `suggestions` return the
    // full list.
    if (at == 0 || text[at - 1] != '$') return std::nullopt;
    const std::size_t dollar = at - 1;
    if (dollar > 0) {
        // White space before the `$`: ASCII spaces and line breaks, or any Unicode one.
        const unsigned char before = static_cast<unsigned char>(text[dollar - 1]);
        if (before < 0x80) {
            if (!breaksWords(static_cast<char>(before))) return std::nullopt;
        } else {
            // Bytes of the form 10xxxxxx continue a character, so this steps back to its first
            // byte and the whole character can be tested as white space.
            std::size_t lead = dollar - 1;
            while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
            // A character outside the Basic Multilingual Plane is two UTF-16 units; the unit
            // right before the `$` is then half of a pair, which passes without the test.
            const bool pairHalf = static_cast<unsigned char>(text[lead]) >= 0xF0;
            const std::string piece(text.substr(lead, dollar - lead));
            if (!pairHalf && !Text::trimmingWhitespaceAndNewlines(piece).empty()) return std::nullopt;
        }
    }
    return Active{UTF16::offset(text, dollar), std::string(text.substr(at, end - at))};
}

std::vector<Skill> suggestions(std::string_view query, const std::vector<Skill>& among) {
    if (query.empty()) return among;
    // The query and the titles are lower-cased; the name is compared as it stands.
    const std::string q = Text::lowercased(query);
    std::vector<Skill> first, then;
    for (const auto& skill : among) {
        const std::string title = Text::lowercased(skill.title);
        if (skill.name.starts_with(q) || title.starts_with(q)) first.push_back(skill);
        else if (skill.name.find(q) != std::string::npos || title.find(q) != std::string::npos) then.push_back(skill);
    }
    // Matches at the beginning come first, and each group keeps the order of `among`.
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

std::vector<std::string> mentions(std::string_view text, const std::set<std::string>& known) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') continue;
        if (i > 0) {
            // White space or a line break right before: ASCII, or any Unicode one.
            std::size_t lead = i - 1;
            while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
            const std::string before(text.substr(lead, i - lead));
            if (before.empty() || !Text::trimmingWhitespaceAndNewlines(before).empty()) continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && nameLike(text[end])) ++end;
        // Closing hyphens are taken as punctuation: "$weekly-report-" still mentions
        // "weekly-report".
        std::string name(text.substr(i + 1, end - i - 1));
        while (!name.empty() && name.back() == '-') name.pop_back();
        if (!name.empty() && known.contains(name) && seen.insert(name).second) out.push_back(name);
        // The loop's own step then lands on `end`, the first character after the name.
        i = end - 1;
    }
    return out;
}

Completion complete(std::string_view text, std::size_t dollar, std::size_t cursor, std::string_view name) {
    const std::size_t from = UTF16::byteIndex(text, dollar);
    // At least the `$` itself is replaced, even if the caret lies at or before it; the clamp keeps
    // `to` inside the text.
    std::size_t to = std::max(from + 1, UTF16::byteIndex(text, cursor));
    if (to > text.size()) to = text.size();
    while (to < text.size() && nameLike(text[to])) ++to;
    if (to < text.size() && text[to] == ' ') ++to;  // so the completed mention never leaves two spaces
    std::string inserted = "$" + std::string(name) + " ";
    std::string out = std::string(text.substr(0, from)) + inserted + std::string(text.substr(to));
    // With "$we now", the caret at 2 and the name "weekly", the run grows to 3 and takes the
    // space, giving "$weekly now" with the caret at 8, just before "now".
    return {out, UTF16::offset(out, from + inserted.size())};
}

}  // namespace morvane::SkillMention
