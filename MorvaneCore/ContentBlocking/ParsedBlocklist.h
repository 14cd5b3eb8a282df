#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Any block list (host file, dnsmasq, plain names, ad-block filters) reduced to its title, the
// host names it blocks and how many of its rule lines name no host.
struct ParsedBlocklist {
    // The kind of one trimmed line.
    struct Line {
        enum class Kind { comment, hosts, rule, other };
        Kind kind = Kind::other;
        std::optional<std::string> title;  // comment: the title it carries
        std::vector<std::string> hosts;    // hosts
        bool adBlockForm = false;          // hosts: written as "||name^"
        bool usable = false;               // rule: worth handing to a filter parser

        static Line comment(std::optional<std::string> title) { return {Kind::comment, std::move(title), {}, false, false}; }
        static Line hostEntry(std::vector<std::string> hosts, bool adBlockForm) { return {Kind::hosts, {}, std::move(hosts), adBlockForm, false}; }
        static Line rule(bool usable) { return {Kind::rule, {}, {}, false, usable}; }
        static Line other() { return {}; }
        bool operator==(const Line&) const = default;
    };

    std::optional<std::string> title;
    std::vector<std::string> domains;
    std::int64_t skippedRules = 0;

    ParsedBlocklist() = default;
    explicit ParsedBlocklist(std::string_view text);

    static Line classify(std::string_view line);
    // The host name `text` writes, lower case without trailing dots, or nullopt.
    static std::optional<std::string> domain(std::string_view text);
    static bool isAddress(std::string_view text);
    static bool isHidingRule(std::string_view line);
    // Option words that leave "||host^$…" meaning the whole host.
    static bool isWholeDomainOption(std::string_view option);

    // The lines of a block list: split at every line break (CR LF is one), empty ones dropped.
    static std::vector<std::string_view> lines(std::string_view text);
    // Without tabs and Unicode space separators at either end; line breaks stay.
    static std::string_view trimmed(std::string_view text);
    // The full case mapping, done byte by byte when the text is ASCII, as list text nearly
    // always is: the ICU mapping costs too much over a whole list.
    static std::string lowercased(std::string_view text);

    bool operator==(const ParsedBlocklist&) const = default;
};

}  // namespace morvane
