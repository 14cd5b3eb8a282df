#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/ContentBlocking/CachedBlocklist.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// The element-hiding lines of the switched-on lists as a table by host, answering with the
// style sheet for a page's host. Only a restricted selector syntax is taken, matched whole, so
// no "{", "}" or ";" from a downloaded list ever reaches page CSS.
class DesktopHidingRules {
public:
    struct Rule {
        std::string selector;
        std::set<std::string> excluded;
        bool exception = false;
        bool operator==(const Rule&) const = default;
    };
    struct Parsed {
        std::vector<std::string> hosts;  // "" for a generic rule
        Rule rule;
    };

    DesktopHidingRules() = default;
    explicit DesktopHidingRules(const std::vector<std::string>& lines);

    bool hasRules() const { return !byHost_.empty(); }
    std::string css(std::string_view host) const;

    static std::optional<Parsed> parse(std::string_view line);
    static bool supports(std::string_view selector, bool scoped);
    static std::vector<std::string> suffixes(std::string_view host);

    // A fetched list sorted into what the desktop engines use: page rules, network lines for
    // the network-rule compiler and host names, without the hosts the list allows again.
    static CachedBlocklist read(std::string_view text, std::string address, Date fetched);

private:
    std::map<std::string, std::vector<Rule>, std::less<>> byHost_;
    // The generic rules that exclude no host, gathered once per value: the hidden selectors
    // (sorted, without those excepted everywhere) and the excepted ones.
    std::vector<std::string> genericHidden_;
    std::set<std::string> genericAllowed_;
};

}  // namespace morvane
