/*
 * Compares two lists of page elements by ref and tells the difference in short lines of text. The
 * comparison sorts elements into added, changed and removed; added ones are first folded, so that
 * a long run of one role becomes a summary, and then added and changed lines are capped. Nothing
 * is kept between calls, and the input lists stay as they are.
 */
#include "MorvaneCore/MCP/MCPChanges.h"

#include <unordered_map>
#include <unordered_set>

namespace morvane::MCPChanges {

std::string Element::line() const {
    std::string out = role + " \"" + name + "\"";
    if (!state.empty()) out += " [" + state + "]";
    return out + " " + ref;
}

// Only neighbours of the same role form a run, so input order decides what is folded. Runs of up
// to five are written out; seven links from Home (e1) to Help (e7) start with "7 link: Home … Help
// (e1 … e7)".
std::vector<std::string> fold(const std::vector<Element>& elements) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < elements.size();) {
        std::size_t end = start + 1;
        while (end < elements.size() && elements[end].role == elements[start].role) ++end;
        const std::size_t length = end - start;
        if (length < 6) {
            for (std::size_t i = start; i < end; ++i) lines.push_back(elements[i].line());
        } else {
            const Element &first = elements[start], &last = elements[end - 1];
            lines.push_back(std::to_string(length) + " " + first.role + ": " + first.name + " … " + last.name + " (" + first.ref +
                            " … " + last.ref + ")");
            // The summary line shows no states, so up to three elements whose state is neither
            // empty nor "disabled=false" follow it.
            int shown = 0;
            for (std::size_t i = start; i < end && shown < 3; ++i)
                if (!elements[i].state.empty() && elements[i].state != "disabled=false") {
                    lines.push_back(elements[i].line());
                    ++shown;
                }
        }
        start = end;
    }
    return lines;
}

std::vector<std::string> capped(std::vector<std::string> lines, std::size_t limit) {
    if (lines.size() <= limit) return lines;
    // Must be taken before the resize drops the surplus: 12 lines with a limit of 10 give ten
    // lines and "… 2 more".
    const std::size_t left = lines.size() - limit;
    lines.resize(limit);
    lines.push_back("… " + std::to_string(left) + " more; page_snapshot interactive=true for all");
    return lines;
}

std::map<std::string, std::vector<std::string>> diff(const std::vector<Element>& before, const std::vector<Element>& after,
                                                     std::size_t limit) {
    std::unordered_map<std::string, const Element*> earlier;
    // The map points into `before`, which outlives it. For a repeated ref the first element
    // counts.
    for (const auto& e : before) earlier.try_emplace(e.ref, &e);
    std::vector<Element> added;
    std::vector<std::string> changed;
    std::unordered_set<std::string> present;
    for (const auto& e : after) {
        present.insert(e.ref);
        auto found = earlier.find(e.ref);
        if (found == earlier.end()) {
            added.push_back(e);
            continue;
        }
        const Element& was = *found->second;
        if (was == e) continue;
        // The refs are equal here, so name, state or role differs and the notes never stay empty.
        std::string notes;
        auto note = [&](const std::string& text) { notes += (notes.empty() ? "" : ", ") + text; };
        if (was.name != e.name) note("name was \"" + was.name + "\"");
        if (was.state != e.state) note("was [" + was.state + "]");
        if (was.role != e.role) note("role was " + was.role);
        changed.push_back(e.line() + " (" + notes + ")");
    }
    std::vector<std::string> removed;
    for (const auto& e : before)
        if (!present.contains(e.ref)) removed.push_back(e.role + " \"" + e.name + "\" " + e.ref);

    std::map<std::string, std::vector<std::string>> summary;
    if (!added.empty()) summary["added"] = capped(fold(added), limit);
    if (!changed.empty()) summary["changed"] = capped(std::move(changed), limit);
    // Eight removed elements give four lines: the count and the first three.
    if (removed.size() >= 6) {
        std::vector<std::string> lines{std::to_string(removed.size()) + " elements"};
        lines.insert(lines.end(), removed.begin(), removed.begin() + 3);
        summary["removed"] = std::move(lines);
    } else if (!removed.empty()) {
        summary["removed"] = std::move(removed);
    }
    return summary;
}

}  // namespace morvane::MCPChanges
