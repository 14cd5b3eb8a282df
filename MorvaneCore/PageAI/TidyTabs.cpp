/*
 * Sorts open tabs into named groups with the help of a model. request trims the tabs to a size the
 * prompt can hold, and the model knows each tab only by its position in that list. Its reply goes
 * through assignments and proposals into plan, which checks the positions and splits the result
 * into additions to existing groups and new groups. Tabs are dropped only from the end of the
 * list, so a position means the same tab before and after a request is made smaller, and tabIDs
 * returns the identifiers in that order.
 */
#include "MorvaneCore/PageAI/TidyTabs.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::TidyTabs {

// The example answer uses the keys that assignments reads and the tab lines have the form
// promptFor writes, so these must change together. The text also counts towards promptBytes.
const std::string_view instructions =
    "You sort a person's open browser tabs into groups, like tidying loose papers into labelled folders. Go through "
    "the tabs in order and give each one a group name. Tabs about the same topic, task, trip or project get exactly "
    "the same group name, even when they come from different websites. A tab that shares nothing with the others "
    "gets a short name of its own, like \"Calendar\". Name groups by topic, not by website.\n"
    "\n"
    "For example, if these were my tabs:\n"
    "0: nitehawk cinema - Google Search\n"
    "1: Amazon: Amazing Deals on Home Goods, Gifts and More\n"
    "2: toaster reviews wirecutter\n"
    "3: What you should look for in buying a toaster\n"
    "4: June 25 | Weekly View\n"
    "5: Barbie Movie | Pavilion Theater\n"
    "You would answer:\n"
    "{\"assignments\":[{\"tab\":0,\"group\":\"Movies\"},{\"tab\":1,\"group\":\"Toaster Shopping\"},{\"tab\":2,"
    "\"group\":\"Toaster Shopping\"},{\"tab\":3,\"group\":\"Toaster Shopping\"},{\"tab\":4,\"group\":\"Calendar\"},"
    "{\"tab\":5,\"group\":\"Movies\"}]}";

namespace {

// Pieces between line breaks, none empty, joined by single spaces.
std::string oneLine(std::string_view text) {
    std::string out, piece;
    auto flush = [&] {
        if (piece.empty()) return;
        if (!out.empty()) out += ' ';
        out += piece;
        piece.clear();
    };
    for (const std::string& character : Text::graphemes(text)) {
        if (Text::isLineBreak(Text::firstScalar(character)))
            flush();
        else
            piece += character;
    }
    flush();
    return out;
}

// Each tab takes one line and is numbered from 0. Titles must be free of line breaks, or the rest
// of a title would look like another entry; request sees to that through clip.
std::string promptFor(const std::vector<Tab>& tabs) {
    std::string out = "Here are my tabs, in the format 'id: title':";
    for (std::size_t i = 0; i < tabs.size(); ++i) out += "\n" + std::to_string(i) + ": " + tabs[i].title;
    return out;
}

int promptBytesFor(const std::vector<Tab>& tabs) { return static_cast<int>(instructions.size() + promptFor(tabs).size()); }

// Lets a name such as "Movies." or one in quotation marks match the plain word.
bool trimmedFromNames(char32_t c) { return Text::isWhitespaceOrNewline(c) || Text::isPunctuation(c); }

}  // namespace

std::string bounded(std::string_view text, std::size_t bytes) {
    std::string out;
    bool full = false;
    Text::forEachScalar(text, [&](char32_t c, std::string_view scalar) {
        // Once one piece does not fit, the rest is dropped too, so a shorter character further on
        // cannot leave a gap in the text. With 4 bytes, "abc" followed by a two-byte letter and
        // "d" gives "abc".
        if (full) return;
        std::string_view piece = Text::isControl(c) ? std::string_view(" ") : scalar;
        if (out.size() + piece.size() > bytes) {
            full = true;
            return;
        }
        out += piece;
    });
    return Text::trimmingWhitespaceAndNewlines(out);
}

std::string clip(std::string_view text, std::size_t limit) {
    std::string line = oneLine(text);
    // A limit of 0 means no cut, and the test also keeps limit - 1 from wrapping around. The
    // ellipsis counts: a limit of 80 leaves 79 characters and the mark.
    if (limit < 1 || Text::graphemeCount(line) <= limit) return line;
    return Text::graphemePrefix(line, limit - 1) + "\u2026";
}

std::optional<Request> request(const std::vector<Tab>& tabs, const std::vector<ExistingGroup>& existingGroups, int maximumBytes) {
    std::vector<Tab> accepted;
    for (std::size_t i = 0; i < tabs.size() && i < maximumTabs; ++i) {
        std::string host = bounded(tabs[i].host, 160);
        std::string title = bounded(tabs[i].title, 160);
        if (title.empty()) title = host;
        accepted.push_back({tabs[i].id, clip(title, 80), host});
        // The prompt is measured with the new tab in it. The first tab that does not fit ends the
        // list instead of being skipped, so positions still match those in the caller's tabs.
        if (maximumBytes < promptBytesFor(accepted)) {
            accepted.pop_back();
            break;
        }
    }
    if (accepted.empty()) return std::nullopt;
    return Request(std::move(accepted), existingGroups);
}

std::vector<UUID> Request::tabIDs() const {
    std::vector<UUID> out;
    for (const Tab& tab : tabs_) out.push_back(tab.id);
    return out;
}

std::string Request::prompt() const { return promptFor(tabs_); }
int Request::promptBytes() const { return promptBytesFor(tabs_); }
// Room for at least 24 tabs: 10 tabs get 768 tokens and 30 get 960.
int Request::responseTokens() const { return 32 * static_cast<int>(std::max<std::size_t>(tabs_.size(), 24)); }
// Counts each prompt byte as a token, which errs on the high side for ordinary text.
int Request::estimatedTokens() const { return promptBytes() + responseTokens() + fallbackSchemaTokens + framingTokens; }

// Keeps the front half, rounded down, so 5 tabs become 2. A single tab would leave none, which is
// why the callers test for two first.
Request Request::halved() const {
    return Request(std::vector<Tab>(tabs_.begin(), tabs_.begin() + static_cast<std::ptrdiff_t>(tabs_.size() / 2)), existingGroups_);
}

std::optional<Request> Request::fittingEstimatedContext(int contextTokens) const {
    Request current = *this;
    // Halves until the estimate fits, for example 40, 20, 10 tabs. Below 24 tabs only the prompt
    // part still shrinks.
    for (;;) {
        if (contextTokens >= current.estimatedTokens()) return current;
        if (current.tabs_.size() < 2) return std::nullopt;
        current = current.halved();
    }
}

std::optional<Request> Request::reduced() const {
    if (tabs_.size() < 2) return std::nullopt;
    return halved();
}

Plan Request::plan(const std::vector<Proposal>& proposals) const { return TidyTabs::plan(proposals, tabs_.size(), existingGroups_); }

// For comparing names only; the plan keeps the spelling it was given.
std::string groupKey(std::string_view name) { return Text::trimmingWhitespace(Text::searchFolded(name)); }

// A reply without a list of assignments gives nothing at all, while a malformed entry is skipped
// and the others still count. An empty list is a valid, empty result.
std::optional<std::vector<std::pair<int, std::string>>> assignments(std::string_view reply) {
    // A failed parse becomes a discarded value, which is not an object and so ends at the next
    // test.
    nlohmann::json parsed = parseJson(reply).value_or(Json(Json::value_t::discarded));
    if (!parsed.is_object()) return std::nullopt;
    auto list = parsed.find("assignments");
    if (list == parsed.end() || !list->is_array()) return std::nullopt;
    std::vector<std::pair<int, std::string>> out;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) continue;
        auto tab = entry.find("tab");
        auto group = entry.find("group");
        if (tab == entry.end() || !tab->is_number_integer() || group == entry.end() || !group->is_string()) continue;
        long long number = tab->get<long long>();
        // Tested before narrowing, since a huge number could otherwise turn into the position of a
        // real tab.
        if (number < INT_MIN || number > INT_MAX) continue;
        out.emplace_back(static_cast<int>(number), group->get<std::string>());
    }
    return out;
}

// Makes one proposal per entry, even for equal names; plan merges them.
std::vector<Proposal> proposals(const std::vector<std::pair<int, std::string>>& assignments) {
    std::vector<Proposal> out;
    for (const auto& [tab, group] : assignments) out.push_back({group, {tab}});
    return out;
}

// True when at least three groups hold fewer than two tabs and they are more than half of all: 3
// of 5 qualifies, 3 of 6 does not.
bool namesEachTab(const std::vector<Proposal>& proposals) {
    std::size_t singles = std::count_if(proposals.begin(), proposals.end(), [](const Proposal& p) { return p.tabs.size() < 2; });
    return singles >= 3 && proposals.size() < 2 * singles;
}

std::size_t distinctNames(const std::vector<Proposal>& proposals) {
    std::vector<std::string> keys;
    for (const Proposal& p : proposals) {
        std::string key = groupKey(p.name);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    }
    return keys.size();
}

Plan plan(const std::vector<Proposal>& proposals, std::size_t tabCount, const std::vector<ExistingGroup>& existingGroups) {
    const int limit = static_cast<int>(std::min(tabCount, maximumTabs));
    std::vector<std::string> existingKeys;
    for (const ExistingGroup& group : existingGroups) existingKeys.push_back(groupKey(group.name));
    std::vector<bool> seen(static_cast<std::size_t>(limit), false);
    Plan plan;

    for (const Proposal& proposal : proposals) {
        std::string name = clip(Text::trimmingScalars(proposal.name, &trimmedFromNames), 32);
        // Skipped before its tabs are marked as seen, so a later proposal can still claim them.
        if (name.empty()) continue;
        std::vector<int> taken;
        for (int tab : proposal.tabs) {
            // The first proposal to name a tab keeps it, and positions outside the request are
            // ignored.
            if (tab < 0 || tab >= limit || seen[static_cast<std::size_t>(tab)]) continue;
            seen[static_cast<std::size_t>(tab)] = true;
            taken.push_back(tab);
        }
        if (taken.empty()) continue;
        std::string key = groupKey(name);
        // An existing group wins over a new one of the same name. The keys are in the order of
        // existingGroups, so the index found here fits both lists.
        if (auto existing = std::find(existingKeys.begin(), existingKeys.end(), key); existing != existingKeys.end()) {
            auto& joined = plan.joins[existingGroups[static_cast<std::size_t>(existing - existingKeys.begin())].id];
            joined.insert(joined.end(), taken.begin(), taken.end());
        } else if (auto group = std::find_if(plan.newGroups.begin(), plan.newGroups.end(),
                                             [&](const Proposal& g) { return groupKey(g.name) == key; });
                   group != plan.newGroups.end()) {
            // The group keeps the spelling that came first.
            group->tabs.insert(group->tabs.end(), taken.begin(), taken.end());
        } else {
            plan.newGroups.push_back({name, taken});
        }
    }
    // Sorted first because the order of the groups below relies on front() being the lowest tab.
    for (Proposal& group : plan.newGroups) std::sort(group.tabs.begin(), group.tabs.end());
    std::stable_sort(plan.newGroups.begin(), plan.newGroups.end(), [](const Proposal& a, const Proposal& b) {
        return (a.tabs.empty() ? 0 : a.tabs.front()) < (b.tabs.empty() ? 0 : b.tabs.front());
    });
    // Runs after merging, so only groups that stayed single are counted. With three singles and
    // one group of four tabs, the singles go and the larger group stays; joins are not touched.
    if (namesEachTab(plan.newGroups)) std::erase_if(plan.newGroups, [](const Proposal& g) { return g.tabs.size() < 2; });
    for (auto& [id, tabs] : plan.joins) std::sort(tabs.begin(), tabs.end());
    return plan;
}

}  // namespace morvane::TidyTabs
