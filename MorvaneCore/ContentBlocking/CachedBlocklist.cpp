/*
 * Turns a fetched block list into the text of its cache file and back: "#" header lines first,
 * then one domain per line. fromList fills an entry from a parsed list, text writes it out and
 * read rebuilds it from the same header keys, so a header changed in one has to change in the
 * other. Order matters for one pair: the "separate-hosts" line must come before the "host" lines
 * it opens.
 */
#include "MorvaneCore/ContentBlocking/CachedBlocklist.h"

#include <charconv>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace {

// Header values stay on their line: a line break in them would forge header lines.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// The value of "key:" at the start of a header body, trimmed.
std::optional<std::string_view> value(std::string_view body, std::string_view key) {
    // The colon must follow the key directly, so "net" does not match the body "network-format:
    // 4", where the next character is "w".
    if (!body.starts_with(key) || body.size() <= key.size() || body[key.size()] != ':') return std::nullopt;
    return ParsedBlocklist::trimmed(body.substr(key.size() + 1));
}

}  // namespace

// Takes over just what a parsed list holds. The hiding rules, network rules and source hosts keep
// their empty defaults and are for the caller to fill in.
CachedBlocklist CachedBlocklist::fromList(std::string url, const ParsedBlocklist& list, Date fetched) {
    CachedBlocklist entry;
    entry.url = std::move(url);
    entry.title = list.title;
    entry.fetched = fetched;
    entry.domains = list.domains;
    entry.skippedRules = list.skippedRules;
    return entry;
}

std::string CachedBlocklist::text() const {
    std::string out;
    auto line = [&](std::string_view a, std::string_view b = {}) {
        out += a;
        out += b;
        out += '\n';
    };
    line(firstLine);
    line("# url: ", oneLine(url));
    if (title) line("# title: ", oneLine(*title));
    line("# fetched: ", ISO8601::text(fetched));
    line("# skipped: ", std::to_string(skippedRules));
    if (hasNetworkSource) line("# network-format: 4");
    if (sourceHosts) {
        // Written even when there are no hosts, so an empty host list reads back as empty and not
        // as absent. plainDomains() would otherwise fall back to the full domain list.
        line("# separate-hosts: 1");
        for (const auto& host : *sourceHosts) line("# host: ", host);
    }
    for (const auto& rule : networkRules) line("# net: ", rule);
    for (const auto& rule : hidingRules) line("# hide: ", rule);
    for (const auto& domain : domains) line(domain);
    return out;
}

std::optional<CachedBlocklist> CachedBlocklist::read(std::string_view text) {
    CachedBlocklist entry;
    std::optional<std::string> address;
    std::optional<Date> when;
    for (std::string_view line : ParsedBlocklist::lines(text)) {
        if (!line.starts_with('#')) {
            if (auto host = ParsedBlocklist::domain(line)) entry.domains.push_back(std::move(*host));
            continue;
        }
        const std::string_view body = ParsedBlocklist::trimmed(line.substr(1));
        if (auto v = value(body, "hide")) {
            entry.hidingRules.emplace_back(*v);
            continue;
        }
        if (auto v = value(body, "separate-hosts"); v && *v == "1") {
            entry.sourceHosts.emplace();
            continue;
        }
        if (auto v = value(body, "host")) {
            if (auto host = ParsedBlocklist::domain(*v)) {
                // A host line met before "separate-hosts: 1" has no list to go to and is dropped.
                if (entry.sourceHosts) entry.sourceHosts->push_back(std::move(*host));
                continue;
            }
        }
        if (auto v = value(body, "net")) {
            entry.networkRules.emplace_back(*v);
            continue;
        }
        if (auto v = value(body, "network-format")) {
            // Another format number leaves hasNetworkSource false, though the "net" lines
            // themselves are still read.
            if (*v == "4") {
                entry.hasNetworkSource = true;
                continue;
            }
        }
        if (auto v = value(body, "url")) address = std::string(*v);
        else if (auto v = value(body, "title")) entry.title = std::string(*v);
        else if (auto v = value(body, "fetched")) when = ISO8601::date(*v);
        else if (auto v = value(body, "skipped")) {
            std::int64_t n = 0;
            auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), n);
            // The whole value has to be a number: "12x" stops at the "x" and counts as 0, without
            // failing the entry.
            entry.skippedRules = error == std::errc() && end == v->data() + v->size() ? n : 0;
        }
    }
    // An entry without its address could pass for the user's own typed rules.
    if (!address || address->empty() || !when) return std::nullopt;
    entry.url = std::move(*address);
    entry.fetched = *when;
    return entry;
}

// Falls back from the title to the file name for a file address, then to the host, and last to the
// raw address.
std::string CachedBlocklist::name() const {
    if (title) return *title;
    if (auto parsed = URL::parse(url)) {
        if (parsed->isFileURL()) return parsed->lastPathComponent();
        if (auto host = parsed->host()) return *host;
    }
    return url;
}

}  // namespace morvane
