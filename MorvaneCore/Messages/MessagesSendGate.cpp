#include "MorvaneCore/Messages/MessagesSendGate.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MessagesRecords.h"

namespace morvane::MessagesSendGate {

namespace {

using Point = MessagesCodePoint;

std::vector<Point> points(std::string_view text) { return messagesCodePoints(text); }

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string plainQuotes(std::string text) {
    text = replaced(std::move(text), "\u201C", "\"");
    text = replaced(std::move(text), "\u201D", "\"");
    return replaced(std::move(text), "\u2019", "'");
}

// White space collapsed, quote marks kept as written: they tell openings from closings.
std::string spaced(std::string_view text) {
    std::string out;
    bool gap = false;
    for (const auto& p : points(text)) {
        if (Text::isWhitespaceOrNewline(p.value)) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out.append(text.substr(p.begin, p.end - p.begin));
    }
    return out;
}

bool isWordCharacter(char32_t c) { return u_isalnum(static_cast<UChar32>(c)); }

// Whether `name` stands in `text` as whole words, ignoring case.
bool namesWords(std::string_view text, std::string_view name) {
    const std::string wanted = Text::caseFolded(Text::trimmingWhitespace(name));
    if (wanted.empty()) return false;
    const std::string folded = Text::caseFolded(text);
    const auto all = points(folded);
    for (std::size_t at = folded.find(wanted); at != std::string::npos; at = folded.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        bool before = true, after = true, aligned = false;
        for (const auto& p : all) {
            if (p.end == at) before = !isWordCharacter(p.value);
            if (p.begin == end) after = !isWordCharacter(p.value);
            if (p.begin == at) aligned = true;
        }
        if (aligned && before && after) return true;
    }
    return false;
}

bool isAddressCharacter(char32_t c) {
    return isWordCharacter(c) || c == U'@' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}

// An e-mail address written whole, ignoring case.
bool namesAddress(std::string_view text, std::string_view address) {
    const std::string wanted = Text::caseFolded(address);
    const std::string folded = Text::caseFolded(text);
    const auto all = points(folded);
    for (std::size_t at = folded.find(wanted); at != std::string::npos; at = folded.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        bool ok = true;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].end == at && (isAddressCharacter(all[i].value) || all[i].value == U'.')) ok = false;
            if (all[i].begin == end) {
                const bool dotThenMore = all[i].value == U'.' && i + 1 < all.size() && isAddressCharacter(all[i + 1].value);
                if (isAddressCharacter(all[i].value) || dotThenMore) ok = false;
            }
        }
        if (ok) return true;
    }
    return false;
}

bool isNumber(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

// The numbers written in the text: numeric characters with at most two of " -()." between them.
std::vector<std::string> phoneNumbers(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    std::size_t gap = 0;
    for (const auto& p : points(text)) {
        if (isNumber(p.value)) {
            current.append(text.substr(p.begin, p.end - p.begin));
            gap = 0;
        } else if (!current.empty() && gap < 2 && std::u32string_view(U" -().").find(p.value) != std::u32string_view::npos) {
            ++gap;
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
            gap = 0;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

bool namesHandle(std::string_view text, std::string_view handle) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(handle);
    if (trimmed.empty()) return false;
    if (trimmed.find('@') != std::string::npos) return namesAddress(text, trimmed);
    const std::string number = MessagesHandle::normalize(trimmed);
    if (MessagesHandle::isNumeric(number) && Text::graphemeCount(number) >= 7) {
        const auto numbers = phoneNumbers(text);
        return std::any_of(numbers.begin(), numbers.end(),
                           [&](const std::string& written) { return MessagesHandle::matches(written, number); });
    }
    return namesWords(text, trimmed);
}

bool namesParty(std::string_view text, const Party& party) {
    if (namesHandle(text, party.handle)) return true;
    return std::any_of(party.names.begin(), party.names.end(),
                       [&](const std::string& name) { return namesWords(text, name); });
}

bool opensAfter(const std::vector<Point>& all, std::size_t i) {
    if (i == 0) return true;
    const char32_t before = all[i - 1].value;
    return Text::isWhitespaceOrNewline(before) || std::u32string_view(U"([{:\u201C\u00AB").find(before) != std::u32string_view::npos;
}

}  // namespace

bool isSendRequest(std::string_view action) {
    const std::string lower = Text::lowercased(action);
    for (std::string_view word : {"message", "imessage", "sms", "text "})
        if (lower.find(word) != std::string::npos) return true;
    return lower.ends_with("text");
}

std::string collapsed(std::string_view text) { return plainQuotes(spaced(text)); }

Reading read(const Approval& approval) {
    Reading reading;
    reading.haystack = spaced(approval.action + "\n" + approval.details);
    const std::string& h = reading.haystack;
    const auto all = points(h);
    struct Open {
        char32_t closer;
        std::size_t begin, contentBegin;
    };
    std::vector<Open> open;
    bool lastOpened = false;  // the previous character was a plain quote that opened
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i].value;
        char32_t closes = 0;
        bool opens = false;
        if (c == U'\u201C' || c == U'\u00AB') {
            opens = true;
        } else if (c == U'\u201D' || c == U'\u00BB') {
            closes = c;
        } else if (c == U'"') {
            if (opensAfter(all, i) || (lastOpened && i > 0 && all[i - 1].value == U'"')) opens = true;
            else closes = U'"';
        }
        lastOpened = false;
        if (opens) {
            open.push_back({c == U'\u201C' ? U'\u201D' : c == U'\u00AB' ? U'\u00BB' : U'"', all[i].begin, all[i].end});
            lastOpened = c == U'"';
            continue;
        }
        if (!closes) continue;
        auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.closer == closes; });
        if (match == open.rend()) continue;
        const Open opened = *match;
        open.erase(std::prev(match.base()), open.end());
        if (!open.empty()) continue;
        std::string text = plainQuotes(std::string(h.substr(opened.contentBegin, all[i].begin - opened.contentBegin)));
        reading.quotes.push_back({opened.begin, all[i].end, Text::trimmingWhitespace(text)});
    }
    return reading;
}

bool covers(const Approval& approval, const Recipient& recipient, std::string_view text) {
    const std::string wanted = collapsed(text);
    if (wanted.empty()) return false;
    const Reading reading = read(approval);
    // The recipient is looked for outside the quoted message, so a name or number inside the
    // text names no one.
    std::string outside;
    std::size_t from = 0;
    bool quoted = false;
    for (const auto& quote : reading.quotes) {
        if (quote.text != wanted) continue;
        quoted = true;
        outside += reading.haystack.substr(from, quote.begin - from) + " ";
        from = quote.end;
    }
    if (!quoted) return false;
    outside += reading.haystack.substr(from);
    if (recipient.groupName && namesWords(outside, *recipient.groupName)) return true;
    if (recipient.parties.empty()) return false;
    return std::all_of(recipient.parties.begin(), recipient.parties.end(),
                       [&](const Party& party) { return namesParty(outside, party); });
}

std::optional<std::size_t> approval(const std::vector<Approval>& approvals, const Recipient& recipient,
                                    std::string_view text) {
    for (std::size_t i = 0; i < approvals.size(); ++i)
        if (covers(approvals[i], recipient, text)) return i;
    return std::nullopt;
}

std::string refusal(std::string_view recipient, std::string_view) {
    return "Not sent. Sending a message needs the user's OK first, every time: call request_action_confirmation with "
           "action \"Send message\" and details naming the recipient (" +
           std::string(recipient) + ") and quoting the exact text, then send the same text once they approve.";
}

}  // namespace morvane::MessagesSendGate
