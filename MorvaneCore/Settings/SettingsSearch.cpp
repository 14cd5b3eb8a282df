/*
 * Ranks settings rows against a typed query. Texts and queries are cut into folded words by the
 * same function; an Index does this once for its entries and then scores each query against the
 * stored words. All query words must begin some word of an entry, and hits in the title weigh more
 * than those in the section, tab or detail.
 */
#include "MorvaneCore/Settings/SettingsSearch.h"

#include <algorithm>
#include <set>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<std::string> SettingsEntry::target() const {
    if (marked) {
        const auto ellipsis = title.find("…");
        // Only an ellipsis at the very end is accepted: “Clear…” is returned whole, while “Open …
        // in” gives nothing.
        if (ellipsis != std::string::npos && ellipsis + std::string_view("…").size() != title.size()) return std::nullopt;
        return title;
    }
    if (section.empty()) return std::nullopt;
    return section;
}

namespace SettingsSearch {

std::vector<std::string> words(std::string_view text) {
    const icu::UnicodeString folded = icu::UnicodeString::fromUTF8(Text::searchFolded(text));
    std::vector<std::string> out;
    icu::UnicodeString current;
    auto flush = [&] {
        if (current.isEmpty()) return;
        std::string word;
        current.toUTF8String(word);
        out.push_back(std::move(word));
        current.remove();
    };
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        // Steps by one or two UTF-16 units, so a surrogate pair is read as one character.
        i += U16_LENGTH(c);
        if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) {
            current.append(c);
            continue;
        }
        flush();
        // These four symbols become words of their own, so they can be searched for; other
        // characters outside words only separate.
        if (c == 0x2318 || c == 0x2325 || c == 0x21E7 || c == 0x2303) {
            std::string symbol;
            icu::UnicodeString(c).toUTF8String(symbol);
            out.push_back(std::move(symbol));
        }
    }
    flush();
    return out;
}

namespace {

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

bool anyBeginsWith(const std::vector<std::string>& words, const std::string& prefix) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(prefix); });
}

}  // namespace

Index::Index(std::vector<SettingsEntry> entries) : entries_(std::move(entries)) {
    // words_ runs parallel to entries_: position i in one belongs to position i in the other.
    words_.reserve(entries_.size());
    for (const auto& e : entries_) {
        Words w{words(e.title), words(e.section + " " + title(e.tab)), words(e.detail), {}};
        w.titlePhrase = joined(w.title);
        words_.push_back(std::move(w));
    }
}

std::vector<SettingsEntry> Index::results(std::string_view query, std::size_t limit) const {
    const auto queryWords = words(query);
    // A limit of 0 must stop here, since the size check below runs only after an entry is added.
    if (queryWords.empty() || limit == 0) return {};
    const std::string phrase = joined(queryWords);
    struct Scored {
        int score;
        std::size_t position;
    };
    std::vector<Scored> kept;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Words& w = words_[i];
        int score = 0;
        bool all = true;
        for (const auto& q : queryWords) {
            // Each query word scores once, at its best place. “clear hist” on the title “Clear
            // history” gives 3 + 3, and 6 more because the title begins with the phrase: 12.
            if (anyBeginsWith(w.title, q)) score += 3;
            else if (anyBeginsWith(w.context, q)) score += 2;
            else if (anyBeginsWith(w.detail, q)) score += 1;
            else {
                all = false;
                break;
            }
        }
        if (!all) continue;
        if (w.titlePhrase.starts_with(phrase)) score += 6;
        else if (w.titlePhrase.find(phrase) != std::string::npos) score += 3;
        kept.push_back({score, i});
    }
    // The position settles ties, so the order is fixed although std::sort is not stable.
    std::sort(kept.begin(), kept.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : a.position < b.position;
    });
    std::vector<SettingsEntry> out;
    std::set<std::string> seen;
    for (const auto& k : kept) {
        const SettingsEntry& e = entries_[k.position];
        // Of entries with the same tab and title only the best-ranked stays, and dropped ones do
        // not count towards the limit.
        if (!seen.insert(std::string(rawValue(e.tab)) + "/" + e.title).second) continue;
        out.push_back(e);
        if (out.size() == limit) break;
    }
    return out;
}

// Folds all entries anew on each call; keep an Index for repeated queries.
std::vector<SettingsEntry> results(std::string_view query, const std::vector<SettingsEntry>& entries, std::size_t limit) {
    return Index(entries).results(query, limit);
}

}  // namespace SettingsSearch

}  // namespace morvane
