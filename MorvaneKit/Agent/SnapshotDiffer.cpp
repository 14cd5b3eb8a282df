/*
 * Renders page snapshots as full text, a short line diff or a no-change note, and keeps the result
 * within a byte limit. render() compares the new lines with those stored under the key, calls
 * unifiedDiff() where they differ, passes diffs and whole trees through cap(), and then stores the
 * new lines. unifiedDiff() trims the common ends and runs a longest-common-subsequence table on
 * the middle. When cap() has to cut, it parses the text as an indented outline and adds lines that
 * say where the rest can be found. The stored lines are the only state.
 */
#include "MorvaneKit/Agent/SnapshotDiffer.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lines compare as Unicode text: canonically equivalent spellings are one line.
std::vector<std::string> comparable(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    out.reserve(to - from);
    // ASCII text is already in normalized form, so only other lines pay for the conversion. After
    // this, plain == stands in for canonical equivalence, which keeps the inner loop of the diff
    // cheap.
    for (std::size_t i = from; i < to; ++i) out.push_back(isAscii(lines[i]) ? lines[i] : Text::nfc(lines[i]));
    return out;
}

bool sameLine(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // Two different ASCII strings cannot be canonically equivalent, so the Unicode comparison is
    // skipped.
    if (isAscii(a) && isAscii(b)) return false;
    return Text::canonicallyEquivalent(a, b);
}

bool sameLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameLine(a[i], b[i])) return false;
    return true;
}

enum class OpKind { same, del, add };
struct Op {
    OpKind kind;
    // Points into the old or now vector given to unifiedDiff(), so an Op must not outlive them.
    const std::string* line;
};

}  // namespace

// Keeps empty pieces: "a\n" gives "a" and "", and empty text gives one empty line. The result
// therefore always has at least one element.
std::vector<std::string> SnapshotDiffer::lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find('\n', start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string SnapshotDiffer::render(const std::string& key, std::string_view tree, std::string_view header,
                                   bool full) {
    std::vector<std::string> now = lines(tree);
    std::optional<std::string> result;
    // full skips the comparison but not the store at the end, so the next call still has something
    // to compare with.
    if (!full) {
        if (auto found = last_.find(key); found != last_.end()) {
            // Tested before the diff, so an unchanged page costs no table. A diff that is refused
            // for size, or that is not smaller in bytes than the tree, leaves result empty and the
            // whole tree is sent.
            if (sameLines(found->second, now)) {
                result = std::string(header) + "\nNo changes detected.";
            } else if (auto diff = unifiedDiff(found->second, now, 2); diff && diff->size() < tree.size()) {
                result = cap(std::string(header) + "\n# diff vs previous snapshot (- removed, + added)\n" + *diff);
            }
        }
    }
    if (!result) result = cap(std::string(header) + "\n" + std::string(tree));
    // Stores the complete lines, not the capped output, and must come last because found->second
    // is the previous version used above.
    last_[key] = std::move(now);
    return *result;
}

// The next render() for this key finds nothing to compare with and gives the whole tree.
void SnapshotDiffer::forget(const std::string& key) { last_.erase(key); }

void SnapshotDiffer::forgetTab(std::string_view tab) {
    // The "|" is part of the prefix so that forgetting tab t1 leaves the keys of t12 alone.
    const std::string prefix = std::string(tab) + "|";
    std::erase_if(last_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

std::optional<std::string> SnapshotDiffer::unifiedDiff(const std::vector<std::string>& old,
                                                       const std::vector<std::string>& now, std::size_t context) {
    // The limit is on the full counts, before the common ends are trimmed.
    if (static_cast<std::uint64_t>(old.size()) * now.size() > maxCells) return std::nullopt;

    const std::size_t shorter = std::min(old.size(), now.size());
    std::size_t k = 0;
    while (k < shorter && sameLine(old[k], now[k])) ++k;
    // The common tail may only use lines the common head left over. For old [A] and now [A, A] the
    // head takes one line, so j stays 0 and exactly one A is reported as added.
    std::size_t j = 0;
    while (j < shorter - k && sameLine(old[old.size() - 1 - j], now[now.size() - 1 - j])) ++j;

    const std::size_t t = old.size() - k - j;
    const std::size_t u = now.size() - k - j;
    const std::vector<std::string> a = comparable(old, k, k + t);
    const std::vector<std::string> b = comparable(now, k, k + u);

    // One extra row and column stay zero and serve as the end of each side, so the recurrence
    // needs no bounds checks.
    const std::size_t width = u + 1;
    // at(i, m) becomes the length of the longest common subsequence of a from i on and b from m
    // on. It is filled from the end backwards, because each cell reads the row below and the
    // column to the right.
    std::vector<std::uint32_t> table((t + 1) * width, 0);
    auto at = [&](std::size_t i, std::size_t m) -> std::uint32_t& { return table[i * width + m]; };
    for (std::size_t i = t; i-- > 0;)
        for (std::size_t m = u; m-- > 0;)
            at(i, m) = a[i] == b[m] ? at(i + 1, m + 1) + 1 : std::max(at(i + 1, m), at(i, m + 1));

    std::vector<Op> ops;
    ops.reserve(k + t + u + j);
    for (std::size_t p = 0; p < k; ++p) ops.push_back({OpKind::same, &now[p]});
    std::size_t i = 0, m = 0;
    // Walks the table forwards. For old [A, B, C] and now [A, X, C], head and tail take A and C; B
    // against X is a tie at 0, so the output is "  A", "+ X", "- B", "  C".
    while (i < t || m < u) {
        if (i < t && m < u && a[i] == b[m]) {
            ops.push_back({OpKind::same, &now[k + m]});  // the page as it is now
            ++i, ++m;
        } else if (i < t && m == u) {
            ops.push_back({OpKind::del, &old[k + i]});
            ++i;
        } else if (i == t) {
            ops.push_back({OpKind::add, &now[k + m]});
            ++m;
        } else if (at(i, m + 1) >= at(i + 1, m)) {
            // On a tie the addition comes first: a line changed in place shows + before -.
            ops.push_back({OpKind::add, &now[k + m]});
            ++m;
        } else {
            ops.push_back({OpKind::del, &old[k + i]});
            ++i;
        }
    }
    for (std::size_t p = now.size() - j; p < now.size(); ++p) ops.push_back({OpKind::same, &now[p]});

    std::vector<bool> shown(ops.size(), false);
    bool changed = false;
    for (std::size_t p = 0; p < ops.size(); ++p) {
        if (ops[p].kind == OpKind::same) continue;
        changed = true;
        // The test keeps the unsigned subtraction from wrapping near the start. With a context of
        // 2, a change at position 5 shows positions 3 to 7.
        const std::size_t from = p > context ? p - context : 0;
        const std::size_t to = std::min(p + context, ops.size() - 1);
        for (std::size_t q = from; q <= to; ++q) shown[q] = true;
    }
    if (!changed) return std::string();

    std::string out;
    std::optional<std::size_t> previous;
    for (std::size_t p = 0; p < ops.size(); ++p) {
        if (!shown[p]) continue;
        if (previous) {
            out += '\n';
            // A gap between shown lines is marked with "@@". None is written before the first
            // shown line, even if lines were skipped there.
            if (p != *previous + 1) out += "@@\n";
        }
        out += ops[p].kind == OpKind::same ? "  " : ops[p].kind == OpKind::del ? "- " : "+ ";
        out += *ops[p].line;
        previous = p;
    }
    return out;
}

namespace {

// Has to match, character for character, the heading that render() writes. Otherwise readOutline()
// would take the diff marks for part of the outline.
constexpr std::string_view diffHeading = "# diff vs previous snapshot (- removed, + added)";
constexpr std::string_view listNote = " more items like these";

// One outline line as the cut reads it: how deep it sits and what it says.
struct OutlineLine {
    bool outline = false;
    std::size_t indent = 0;
    std::string_view content;  // after the indent and "- "
    // Index of the nearest earlier outline line with a smaller indent; empty at the top level.
    std::optional<std::size_t> parent;
};

OutlineLine readLine(std::string_view line, bool diff) {
    OutlineLine out;
    // Removed lines and "@@" marks stay non-outline. Kept and added lines lose their two-character
    // mark, so their indents can be compared with each other.
    if (diff) {
        // A removed line's ref no longer reaches anything.
        if (line.size() < 2 || (line[0] != ' ' && line[0] != '+') || line[1] != ' ') return out;
        line.remove_prefix(2);
    }
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || line.compare(indent, 2, "- ") != 0) return out;
    out.outline = true;
    out.indent = indent;
    out.content = line.substr(indent + 2);
    return out;
}

// Ends at a space, colon or quote, or after 40 bytes: button "Save" [ref=e3] gives button.
std::string_view roleIn(std::string_view content) {
    std::size_t end = 0;
    while (end < content.size() && end < 40 && content[end] != ' ' && content[end] != ':' && content[end] != '"') ++end;
    return content.substr(0, end);
}

std::string_view nameIn(std::string_view content) {
    const std::size_t open = roleIn(content).size() + 2;
    if (content.compare(open - 2, 2, " \"") != 0) return {};
    // A backslash skips the character after it, so an escaped quote does not end the name. The
    // result still holds its escapes, and an unclosed quote gives no name.
    std::size_t close = open;
    while (close < content.size() && content[close] != '"') close += content[close] == '\\' ? 2 : 1;
    return close < content.size() ? content.substr(open, close - open) : std::string_view();
}

std::string_view refIn(std::string_view content) {
    const std::size_t at = content.find("[ref=");
    if (at == std::string_view::npos) return {};
    const std::size_t end = content.find(']', at);
    // The 5 is the length of "[ref=". An unclosed ref, or one over 20 bytes, counts as none.
    return end != std::string_view::npos && end - at - 5 <= 20 ? content.substr(at + 5, end - at - 5) : std::string_view();
}

std::vector<OutlineLine> readOutline(const std::vector<std::string_view>& all) {
    std::vector<OutlineLine> read(all.size());
    bool diff = false;
    std::vector<std::size_t> open;  // the lines each later line may sit under, outermost first
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Lines before the heading cannot be parents of diff lines, so the stack starts afresh
        // here.
        if (all[i] == diffHeading) {
            diff = true;
            open.clear();
            continue;
        }
        read[i] = readLine(all[i], diff);
        if (!read[i].outline) continue;
        while (!open.empty() && read[open.back()].indent >= read[i].indent) open.pop_back();
        if (!open.empty()) read[i].parent = open.back();
        // The stack now holds strictly growing indents. For indents 0, 2, 4, 2 the last line pops
        // the 4 and the first 2, and gets the line at 0 as its parent.
        open.push_back(i);
    }
    return read;
}

// Lines that tell the model where a cut outline goes on: each list the cut falls inside that
// notes further items, and the containers past the cut that a ref can read (with their notes).
std::vector<std::string> wayOn(const std::vector<OutlineLine>& read, std::size_t cut) {
    // The first outline line after i decides: if it is deeper, i has children.
    const auto holds = [&](std::size_t i) {
        for (std::size_t next = i + 1; next < read.size(); ++next)
            if (read[next].outline) return read[next].indent > read[i].indent;
        return false;
    };
    const auto hasRef = [&](std::size_t i) { return !refIn(read[i].content).empty(); };

    std::map<std::size_t, std::string> more;  // a list's line, and what its note says is left
    for (std::size_t i = cut; i < read.size(); ++i) {
        const OutlineLine& line = read[i];
        if (!line.outline || !line.parent || !line.content.starts_with("note: ")) continue;
        // For "note: 12 more items like these" the text kept is "12 more items like these"; the 6
        // skips "note: ". Only the first such note of a list is used, as emplace does not
        // overwrite.
        const std::size_t phrase = line.content.find(listNote);
        if (phrase != std::string_view::npos && phrase <= 40 && hasRef(*line.parent))
            more.emplace(*line.parent, std::string(line.content.substr(6, phrase - 6 + listNote.size())));
    }
    const auto named = [&](std::size_t i) {
        std::string text(roleIn(read[i].content));
        if (const std::string_view name = nameIn(read[i].content); !name.empty()) {
            const std::string shown = Text::graphemePrefix(name, 30);
            text += " \"" + shown + (shown.size() < name.size() ? "…" : "") + "\"";
        }
        return text + " [ref=" + std::string(refIn(read[i].content)) + "]";
    };

    std::vector<std::string> out;
    std::size_t first = cut;
    while (first < read.size() && !read[first].outline) ++first;
    // The ancestors of the first outline line past the cut that lie before it are the containers
    // being cut through. They are visited from the innermost outwards, and those without a
    // further-items note are passed over.
    if (first < read.size())
        for (auto p = read[first].parent; p && *p < cut; p = read[*p].parent)
            if (auto note = more.find(*p); note != more.end())
                out.push_back("# cut inside " + named(*p) + ", which goes on past the cut and has " + note->second +
                              " beyond the ones it lists; use find to reach them");

    // Past the cut: the lists that note more items, then the outermost containers, nearest the
    // top of the outline first; shown in the outline's order.
    const auto container = [&](std::size_t i) { return read[i].outline && holds(i) && hasRef(i); };
    std::vector<std::pair<std::size_t, std::size_t>> outermost;  // (indent, line)
    for (std::size_t i = cut; i < read.size(); ++i) {
        if (!container(i) || more.contains(i)) continue;
        bool inside = false;
        // Looks only at ancestors past the cut. A container inside another one listed by ref adds
        // nothing, since reading the outer one reaches it.
        for (auto p = read[i].parent; p && *p >= cut && !inside; p = read[*p].parent) inside = container(*p);
        if (!inside) outermost.emplace_back(read[i].indent, i);
    }
    std::stable_sort(outermost.begin(), outermost.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Noted lists are picked first and outer containers fill what is left, up to 8 in all. The set
    // sorts by line index, which restores the outline's order.
    std::set<std::size_t> chosen;
    for (const auto& entry : more)
        if (entry.first >= cut && chosen.size() < 8) chosen.insert(entry.first);
    for (const auto& entry : outermost)
        if (chosen.size() < 8) chosen.insert(entry.second);
    std::vector<std::string> past;
    for (std::size_t i : chosen) {
        const auto note = more.find(i);
        past.push_back(named(i) + (note == more.end() ? "" : " (with " + note->second + ")"));
    }
    if (!past.empty()) {
        std::string line = "# past the cut: ";
        for (std::size_t k = 0; k < past.size(); ++k) line += (k ? ", " : "") + past[k];
        out.push_back(line + "; snapshot one by its ref, or use find");
    }
    return out;
}

}  // namespace

std::string SnapshotDiffer::cap(std::string text) {
    if (text.size() <= maxBytes) return text;
    // The 160 bytes held back more than cover the closing notice, so kept lines and way-on lines
    // together may use the whole budget.
    constexpr std::size_t budget = maxBytes - 160;
    // These are views into text, and the parsed outline holds views of them in turn, so text must
    // stay unchanged until the output is built.
    std::vector<std::string_view> all;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        all.push_back(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Counts the whole lines that fit, each with its newline. It stops at the first that does not
    // fit, so a first line that is too long gives 0.
    const auto keptWithin = [&](std::size_t room) {
        std::size_t count = 0, size = 0;
        while (count < all.size() && size + all[count].size() + 1 <= room) size += all[count++].size() + 1;
        return count;
    };
    // The lines that show the way on take their room from the end of the kept lines; taking fewer
    // lines can move the cut, so the room is settled again until it holds.
    const std::vector<OutlineLine> outline = readOutline(all);
    std::size_t reserved = 0, kept = keptWithin(budget);
    std::vector<std::string> way = wayOn(outline, kept);
    // If the hints need 300 bytes, that much is reserved, the cut moves up and the hints are
    // worked out again; if they now need 280, the loop ends. When they outgrow the budget or have
    // not settled by the last round, they are dropped and the kept lines get the full budget back.
    for (int round = 0; round < 8; ++round) {
        std::size_t needed = 0;
        for (const auto& line : way) needed += line.size() + 1;
        if (needed <= reserved) break;
        if (round == 7 || needed > budget) {
            way.clear();
            kept = keptWithin(budget);
            break;
        }
        reserved = needed;
        kept = keptWithin(budget - reserved);
        way = wayOn(outline, kept);
    }
    std::string out;
    out.reserve(maxBytes);
    // Here the hints fit the reserved room and the kept lines fit the rest, so the result with its
    // notice stays within maxBytes.
    for (std::size_t i = 0; i < kept; ++i) (out += all[i]) += '\n';
    for (const auto& line : way) (out += line) += '\n';
    out += truncatedNotice;
    return out;
}

}  // namespace morvane
