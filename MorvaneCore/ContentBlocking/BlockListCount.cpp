/*
 * Counts the rules of block lists that take effect and words the result for display. Page rules
 * are sorted into used and unused by pageRules, which both the count for one list and the total
 * over several lists rely on. One list's count adds up sizes, while the total gathers text into
 * sets so that shared rules count once.
 */
#include "MorvaneCore/ContentBlocking/BlockListCount.h"

#include <unordered_set>

#include "MorvaneCore/ContentBlocking/CustomBlocklist.h"
#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"
#include "MorvaneCore/ContentBlocking/Scriptlets.h"

namespace morvane {
namespace {

std::string counted(std::int64_t n, const char* one, const char* many) {
    return n == 1 ? std::string("1 ") + one : CustomBlocklist::grouped(n) + " " + many;
}

bool countsNetwork(const CachedBlocklist& list, bool networkRules) { return networkRules && list.hasNetworkSource; }

}  // namespace

BlockListCount::PageRules BlockListCount::pageRules(const CachedBlocklist& list) {
    const bool trusted = Scriptlets::isTrusted(list.url);
    PageRules out;
    for (const auto& line : list.hidingRules) {
        bool used = true;
        // A scriptlet exception is used even if its call could not run, since it only switches
        // something off. The list's address decides which calls and styles are accepted.
        if (auto scriptlet = Scriptlets::parse(line)) used = scriptlet->exception || Scriptlets::runs(scriptlet->call, trusted);
        else if (line.find(":style(") != std::string::npos) used = ProceduralHiding::parse(line, trusted).has_value();
        if (used) out.used.push_back(line);
        else ++out.unused;
    }
    return out;
}

BlockListCount::BlockListCount(const CachedBlocklist& list, bool networkRules) {
    const PageRules page = pageRules(list);
    // With network rules counted, hosts come from plainDomains and the network lines are added;
    // otherwise the list's domains stand alone.
    const std::size_t hosts =
        countsNetwork(list, networkRules) ? list.plainDomains().size() + list.networkRules.size() : list.domains.size();
    applied = static_cast<std::int64_t>(hosts + page.used.size());
    skipped = page.unused + list.skippedRules;
}

std::string BlockListCount::summary() const {
    // Only an empty count gives no text; a list with nothing applied but some rules skipped still
    // reports both numbers.
    if (applied <= 0 && skipped <= 0) return "";
    std::string out = counted(applied, "rule", "rules");
    if (skipped >= 1) out += " \u00B7 " + CustomBlocklist::grouped(skipped) + " Morvane can\u2019t use";
    return out;
}

std::int64_t BlockListCount::total(const std::vector<std::vector<std::string>>& builtIn, const std::vector<std::string>& builtInHiding,
                                   const std::vector<CachedBlocklist>& lists, bool networkRules) {
    // Three sets keep the kinds apart. Two lists of 300 hosts that share 100 add 500, not 600.
    std::unordered_set<std::string> hosts, network, page(builtInHiding.begin(), builtInHiding.end());
    for (const auto& names : builtIn) hosts.insert(names.begin(), names.end());
    for (const auto& list : lists) {
        if (countsNetwork(list, networkRules)) {
            hosts.insert(list.plainDomains().begin(), list.plainDomains().end());
            network.insert(list.networkRules.begin(), list.networkRules.end());
        } else {
            hosts.insert(list.domains.begin(), list.domains.end());
        }
        // The loop keeps the temporary result alive while it runs, so its lines can be moved out.
        for (auto& line : pageRules(list).used) page.insert(std::move(line));
    }
    return static_cast<std::int64_t>(hosts.size() + network.size() + page.size());
}

std::string BlockListCount::inUse(std::int64_t rules, std::int64_t lists) {
    if (rules <= 0 || lists <= 0) return "No block list is in use.";
    return "In use: " + counted(rules, "rule", "rules") + " from " + counted(lists, "list", "lists") + ".";
}

}  // namespace morvane
