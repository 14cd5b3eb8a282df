/*
 * Chooses which skills accompany a user's turn and words them for the model. `inject` runs three
 * passes over the offered skills: `$` mentions, then address globs against the open tab, then
 * keywords in the message. The passes share one set of loaded names and one hit list, so an
 * earlier pass takes the places first and a skill appears once, with the first reason found. Globs
 * are compared with the host-and-path text from `hostAndPath`; keywords are sought in a folded
 * copy of the message that maps back to the original. The `SkillPrompt` functions turn the chosen
 * items into text.
 */
#include "MorvaneCore/Skills/SkillMatch.h"

#include <algorithm>
#include <map>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Skills/SkillMention.h"

namespace morvane {

namespace SkillMatch {

namespace {

// Stars match without "/" ("*") or with it ("**"); "/**/" may also stand for a single "/".
// Filled from the end, so each (pattern, text) position is decided once.
bool wildcard(std::string_view p, std::string_view t) {
    // Cell (i, j) says whether the pattern from i on matches the text from j on. Both have an end
    // position, hence W = T + 1, and the one cell known at the start is end against end.
    const std::size_t P = p.size(), T = t.size(), W = T + 1;
    std::vector<char> dp((P + 3) * W, 0);
    auto at = [&](std::size_t i, std::size_t j) -> char& { return dp[i * W + j]; };
    at(P, T) = 1;
    for (std::size_t i = P; i-- > 0;) {
        const bool doubleStar = p[i] == '*' && i + 1 < P && p[i + 1] == '*';
        const bool skippable = doubleStar && i > 0 && p[i - 1] == '/' && i + 2 < P && p[i + 2] == '/';
        // For "**": the run it takes, then the rest; skipping "**/" is a choice only where the
        // stars begin, never after they have taken some text.
        bool run = false;
        for (std::size_t j = T + 1; j-- > 0;) {
            bool ok;
            if (doubleStar) {
                // j runs downwards, so `run` still holds the answer for j + 1: the stars either
                // end here or take one more character. The rest begins at i + 2, past both stars,
                // so the row of the second star is not consulted here.
                run = at(i + 2, j) || (j < T && run);
                ok = run || (skippable && at(i + 3, j));
            } else if (p[i] == '*') {
                ok = at(i + 1, j) || (j < T && t[j] != '/' && at(i, j + 1));
            } else {
                ok = j < T && p[i] == t[j] && at(i + 1, j + 1);
            }
            at(i, j) = ok ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}

// `item` points into the `offered` list given to `inject`, so a candidate must not outlive that
// call.
struct Candidate {
    const SkillItem* item;
    std::string matched;
    std::size_t length;
};

// A longer glob or keyword counts as the more specific one and goes first. Equal lengths go by
// name, so the order of the offered list does not decide which of two differently named skills
// gets the last place.
void sortCandidates(std::vector<Candidate>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
        if (a.length != b.length) return a.length > b.length;
        return a.item->name() < b.item->name();
    });
}

// Each UTF-16 unit of the text, case-folded with its marks removed, and where each folded
// unit came from.
struct Folded {
    icu::UnicodeString text;
    std::vector<int32_t> from, to;  // original [from, to) of each folded unit
};

// Case folding comes before decomposition, one code point at a time, so every unit produced can be
// traced to its source. "é" becomes "e" plus a mark, the mark is dropped, and the "e" still covers
// the whole "é". "ß" becomes "ss", and both units point at the one "ß". Without a normalizer the
// text is only case-folded.
Folded fold(const icu::UnicodeString& source) {
    Folded out;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    for (int32_t i = 0; i < source.length();) {
        const UChar32 c = source.char32At(i);
        const int32_t next = i + U16_LENGTH(c);
        icu::UnicodeString one(c);
        one.foldCase();
        icu::UnicodeString decomposed = nfd && U_SUCCESS(status) ? nfd->normalize(one, status) : one;
        for (int32_t k = 0; k < decomposed.length();) {
            const UChar32 d = decomposed.char32At(k);
            k += U16_LENGTH(d);
            if (u_charType(d) == U_NON_SPACING_MARK) continue;
            icu::UnicodeString piece(d);
            // A code point outside the Basic Multilingual Plane adds two units; both get the same
            // source range, keeping `text`, `from` and `to` equally long.
            for (int32_t u = 0; u < piece.length(); ++u) {
                out.text.append(piece.charAt(u));
                out.from.push_back(i);
                out.to.push_back(next);
            }
        }
        i = next;
    }
    return out;
}

// Letters, marks, numbers and "_" continue a word. Half of a surrogate pair does not, so an emoji
// touching a keyword leaves the match standing.
bool isWordUnit(const icu::UnicodeString& text, int32_t at) {
    const UChar unit = text.charAt(at);
    if (U16_IS_SURROGATE(unit)) return false;
    if (unit == u'_') return true;
    return (U_GET_GC_MASK(unit) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

std::optional<std::string> hostAndPath(std::string_view url) {
    auto parsed = URL::parse(Text::trimmingWhitespace(url));
    if (!parsed) return std::nullopt;
    auto host = parsed->host();
    if (!host || host->empty()) return std::nullopt;
    std::string path(parsed->encodedPath());
    if (path.empty()) path = "/";
    return std::string(withoutLeadingWWW(Text::lowercased(*host))) + path;
}

bool globMatches(std::string_view globText, std::string_view targetText) {
    std::string glob = Text::lowercased(Text::trimmingWhitespaceAndNewlines(globText));
    // Any scheme in the glob is dropped, since the target carries none.
    if (auto scheme = glob.find("://"); scheme != std::string::npos) glob = glob.substr(scheme + 3);
    glob = std::string(withoutLeadingWWW(glob));
    if (glob.empty()) return false;
    if (glob.find('/') == std::string::npos) glob += "/**";

    const std::string target = Text::lowercased(targetText);
    std::size_t start = 0;
    while (start < target.size() && target[start] == '/') ++start;
    const std::size_t slash = target.find('/', start);
    const std::string targetHost = target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::string targetPath = slash == std::string::npos ? "/" : target.substr(slash);

    const std::size_t cut = glob.find('/');
    const std::string globHost = glob.substr(0, cut);
    const std::string globPath = glob.substr(cut);
    // Host and path are matched apart, so stars in the host cannot run on into the path.
    // "*.example.com" takes "a.example.com" and also "a.b.example.com", as only "/" stops a star,
    // but not "example.com", which lacks the dot.
    if (!wildcard(globHost, targetHost)) return false;
    if (globPath == "/**") return true;
    if (globPath.ends_with("/**")) {
        std::string folder = targetPath;
        if (folder.ends_with('/')) folder.pop_back();
        if (wildcard(std::string_view(globPath).substr(0, globPath.size() - 3), folder)) return true;
    }
    return wildcard(globPath, targetPath);
}

namespace {

// The message as the keyword search reads it, folded once for all the keywords of a turn.
struct Searched {
    // Must stay declared before `folded`, whose initialiser reads it: members are initialised in
    // order of declaration.
    icu::UnicodeString source;
    Folded folded;
    explicit Searched(std::string_view text)
        : source(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))), folded(fold(source)) {}
};

// The search runs on folded text, but the word borders are tested in the source. "cafe" is found
// in "Café!" because "!" follows source position 4; in "cafés" the "s" there rejects it.
bool containsWord(std::string_view word, const Searched& searched) {
    const std::string trimmed = Text::trimmingWhitespace(word);
    if (trimmed.empty()) return false;
    const icu::UnicodeString& source = searched.source;
    const Folded& haystack = searched.folded;
    const Folded needle = fold(icu::UnicodeString::fromUTF8(trimmed));
    if (needle.text.isEmpty()) return false;
    // After a rejected hit the search moves on by one unit, not by the whole word, so an
    // overlapping occurrence is still tried.
    for (int32_t at = haystack.text.indexOf(needle.text); at >= 0; at = haystack.text.indexOf(needle.text, at + 1)) {
        const int32_t begin = haystack.from[std::size_t(at)];
        const int32_t end = haystack.to[std::size_t(at + needle.text.length() - 1)];
        const bool before = begin > 0 && isWordUnit(source, begin - 1);
        const bool after = end < source.length() && isWordUnit(source, end);
        if (!before && !after) return true;
    }
    return false;
}

}  // namespace

bool containsWord(std::string_view word, std::string_view text) { return containsWord(word, Searched(text)); }

std::vector<Hit> inject(std::string_view message, const std::optional<std::string>& tabURL, const std::vector<SkillItem>& offered,
                        const std::set<std::string>& loadedSet) {
    std::map<std::string, const SkillItem*> index;
    // The first item of a name wins if the list repeats one. Mentions are looked up only among
    // these names, so `index[name]` below finds an entry and never adds a null one.
    for (const auto& item : offered) index.try_emplace(item.name(), &item);
    std::set<std::string> known;
    for (const auto& [name, _] : index) known.insert(name);

    std::set<std::string> loaded = loadedSet;
    std::vector<Hit> hits;
    // Every pass goes through here, which keeps the limit and the no-repeats rule in one place. A
    // skill both mentioned and matched by keyword is reported as a mention.
    auto choose = [&](const SkillItem& item, Reason reason) {
        if (hits.size() >= limit || loaded.contains(item.name())) return;
        loaded.insert(item.name());
        hits.push_back({item, std::move(reason)});
    };
    for (const auto& name : SkillMention::mentions(message, known)) choose(*index[name], {Reason::Kind::mention, {}});

    if (auto target = tabURL ? hostAndPath(*tabURL) : std::nullopt) {
        std::vector<Candidate> candidates;
        for (const auto& item : offered) {
            // One candidate per skill, with its longest matching glob; among equally long ones the
            // first written stays.
            std::optional<Candidate> best;
            for (const auto& glob : item.skill().urlGlobs) {
                if (!globMatches(glob, *target)) continue;
                const std::size_t length = Text::graphemeCount(glob);
                if (!best || length > best->length) best = Candidate{&item, glob, length};
            }
            if (best) candidates.push_back(*best);
        }
        sortCandidates(candidates);
        for (const auto& c : candidates) choose(*c.item, {Reason::Kind::url, c.matched});
    }

    // Folded once here because the loop below tests it against every keyword of every offered
    // skill.
    const Searched searched(message);
    std::vector<Candidate> candidates;
    for (const auto& item : offered) {
        std::optional<Candidate> best;
        for (const auto& word : item.skill().keywords) {
            if (!containsWord(word, searched)) continue;
            const std::size_t length = Text::graphemeCount(word);
            if (!best || length > best->length) best = Candidate{&item, word, length};
        }
        if (best) candidates.push_back(*best);
    }
    sortCandidates(candidates);
    for (const auto& c : candidates) choose(*c.item, {Reason::Kind::keyword, c.matched});
    return hits;
}

}  // namespace SkillMatch

namespace SkillPrompt {

// No skills gives an empty string, without the introduction.
std::string lines(const std::vector<SkillItem>& items) {
    if (items.empty()) return {};
    std::string out =
        "Skills: guides for particular sites and files. Before working on a task a skill covers, call read_skill with its name "
        "and follow it. A skill already given in this chat needs no read_skill.";
    for (const auto& item : items) out += "\n- " + item.name() + ": " + item.skill().description;
    return out;
}

std::string injected(const SkillItem& item) {
    std::string out = "<skill name=\"" + item.name() + "\">\n" + item.skill().body;
    // The paths are listed so the model knows what it can ask for; their contents are not
    // included.
    if (!item.folder.files.empty()) {
        out += "\n\n(Other files in this skill, read with read_skill and file: ";
        for (std::size_t i = 0; i < item.folder.files.size(); ++i) out += (i ? ", " : "") + item.folder.files[i];
        out += ".)";
    }
    return out + "\n</skill>";
}

// None, rather than an empty string, when nothing was chosen; otherwise the blocks are parted by a
// blank line.
std::optional<std::string> injected(const std::vector<SkillMatch::Hit>& hits) {
    if (hits.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hits.size(); ++i) out += (i ? "\n\n" : "") + injected(hits[i].item);
    return out;
}

std::string stepTitle(std::string_view title, bool done) { return std::string(done ? "Used " : "Using ") + std::string(title) + " skill"; }

}  // namespace SkillPrompt

}  // namespace morvane
