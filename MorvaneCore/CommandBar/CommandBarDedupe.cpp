/*
 * Merges command bar rows that stand for the same page. `keys` turns a row's address and title
 * into strings, built on the comparable form of the address, and `kept` joins rows that share a
 * string, then picks one row and one score per group. Rows are referred to by index throughout, so
 * the result is valid only for the list that was passed in.
 */
#include "MorvaneCore/CommandBar/CommandBarDedupe.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::CommandBarDedupe {

namespace {

// ASCII letters lowered outside percent escapes, so escapes keep their upper-case digits.
std::string lowerHost(std::string_view host) {
    std::string out(host);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '%') {
            // Skips the two digits of the escape; the loop's own increment passes the percent
            // sign.
            i += 2;
            continue;
        }
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
    return out;
}

// Disjoint sets of row indexes. A row whose parent is itself represents its set, and `join` keeps
// the smaller index as representative, so parents never point to a later row.
struct Groups {
    std::vector<std::size_t> parent;
    explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), std::size_t{0}); }
    std::size_t find(std::size_t i) {
        // The first loop finds the representative; the second points each row on the way straight
        // at it, which shortens later searches.
        auto root = i;
        while (parent[root] != root) root = parent[root];
        while (parent[i] != root) i = std::exchange(parent[i], root);
        return root;
    }
    void join(std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        if (a == b) return;
        if (b < a) std::swap(a, b);
        parent[b] = a;
    }
};

}  // namespace

const std::set<std::string, std::less<>>& titleAndHostHosts() {
    static const std::set<std::string, std::less<>> hosts{
        "figma.com",      "www.figma.com", "notion.so",       "www.notion.so",    "github.com",      "zoom.us",        "maps.google.com",
        "console.cloud.google.com", "app.slack.com", "linear.app", "www.youtube.com", "docs.google.com", "mail.google.com",
    };
    return hosts;
}

std::string comparableURL(std::string_view address) {
    const auto url = URL::parse(address);
    if (!url || !url->host() || !url->hasAuthority()) return std::string(address);
    const std::string& text = url->absoluteString();
    const auto authorityStart = text.find("//");
    if (authorityStart == std::string::npos) return std::string(address);
    const auto begin = authorityStart + 2;
    const auto end = text.find_first_of("/?#", begin);
    const auto authorityEnd = end == std::string::npos ? text.size() : end;
    const std::string_view authority = std::string_view(text).substr(begin, authorityEnd - begin);
    // The last @ ends the user information; the host starts after it, or at 0 without one.
    const auto at = authority.rfind('@');
    const std::size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    std::size_t hostEnd = authority.size();
    // Colons inside brackets belong to an IPv6 host, so a port is looked for only when there is no
    // opening bracket.
    if (hostStart < authority.size() && authority[hostStart] == '[') {
        const auto close = authority.find(']', hostStart);
        hostEnd = close == std::string_view::npos ? authority.size() : close + 1;
    } else if (const auto colon = authority.find(':', hostStart); colon != std::string_view::npos) {
        hostEnd = colon;
    }
    const std::string host(withoutLeadingWWW(lowerHost(authority.substr(hostStart, hostEnd - hostStart))));

    // Without a query or fragment the search gives npos, which min turns into the end of the text.
    const auto pathEnd = std::min(text.find_first_of("?#", authorityEnd), text.size());
    std::string_view path = std::string_view(text).substr(authorityEnd, pathEnd - authorityEnd);
    if (path.ends_with("/")) path.remove_suffix(1);

    std::string out = text.substr(0, begin);
    out.append(authority.substr(0, hostStart)).append(host).append(authority.substr(hostEnd));
    out.append(path).append(text.substr(pathEnd));
    return out;
}

std::string completionAddress(std::string_view address) {
    auto comparable = comparableURL(address);
    const auto at = comparable.find("://");
    return at == std::string::npos ? comparable : comparable.substr(at + 3);
}

std::vector<std::string> keys(std::string_view id, const std::optional<std::string>& url, std::string_view title) {
    if (!url) return {std::string(id)};
    const auto parsed = URL::parse(*url);
    const auto rawHost = parsed ? parsed->host() : std::nullopt;
    if (!rawHost) return {std::string(id)};
    const auto host = Text::lowercased(*rawHost);
    auto comparable = comparableURL(*url);
    if (!titleAndHostHosts().contains(host)) return {std::move(comparable)};
    return {std::move(comparable), host + "|" + Text::lowercased(title)};
}

std::vector<std::pair<std::size_t, double>> kept(const std::vector<Row>& rows) {
    Groups groups(rows.size());
    // The views point into the strings in `rows`, which stay unchanged for the whole call.
    std::unordered_map<std::string_view, std::size_t> firstWithKey;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const auto& key : rows[i].keys) {
            auto [it, inserted] = firstWithKey.try_emplace(key, i);
            // Sharing is transitive: if row 0 has key a, row 1 key b and row 2 both, all three
            // form one group. All joins must be done before the next loop, as a later one can
            // change a representative.
            if (!inserted) groups.join(i, it->second);
        }
    }
    struct Group {
        std::size_t row;
        double score;
    };
    std::vector<Group> order;
    std::unordered_map<std::size_t, std::size_t> entryOf;  // representative to position in order
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto root = groups.find(i);
        auto [it, inserted] = entryOf.try_emplace(root, order.size());
        if (inserted) {
            order.push_back({i, rows[i].score});
            continue;
        }
        auto& group = order[it->second];
        const auto& current = rows[group.row];
        // An open tab beats any row that isn't one, whatever the scores. Between rows of the same
        // sort a strictly higher score is needed, so the earlier row wins a tie.
        if (current.isOpenTab != rows[i].isOpenTab) {
            if (rows[i].isOpenTab) group.row = i;
        } else if (rows[i].score > current.score) {
            group.row = i;
        }
        // Kept apart from the chosen row: an open tab scoring 3 merged with a closed page scoring
        // 9 is returned as the tab with 9.
        group.score = std::max(group.score, rows[i].score);
    }
    // Stable, so groups with equal scores stay in the order of their first rows.
    std::stable_sort(order.begin(), order.end(), [](const Group& a, const Group& b) { return a.score > b.score; });
    std::vector<std::pair<std::size_t, double>> out;
    out.reserve(order.size());
    for (const auto& group : order) out.emplace_back(group.row, group.score);
    return out;
}

}  // namespace morvane::CommandBarDedupe
