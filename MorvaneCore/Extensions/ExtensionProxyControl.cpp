/*
 * Finds the enabled extensions whose stored settings carry a proxy configuration and ranks them,
 * with a short text and the named hosts for each. controllers() picks the proxy object out of each
 * settings entry, describe() turns it into text and hosts, and installTimeOf() supplies the time
 * used for ranking. Values that cannot be read become "?" or 0, so an odd entry still appears in
 * the list. summary() gives the same text for a single proxy object.
 */
#include "MorvaneCore/Extensions/ExtensionProxyControl.h"

#include <algorithm>
#include <charconv>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane::ExtensionProxyControl {

namespace {

struct Description {
    std::string text;
    std::vector<std::string> hosts;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Empty pieces are dropped, so "a;;b" gives a and b. The pieces are views into the text, which
    // must outlive them.
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Rebuilds one server entry from its parts and appends its host to the list: "https=proxy:3128"
// keeps its text and adds the host proxy.
std::string describeServer(std::string_view entry, std::vector<std::string>& hosts) {
    std::vector<std::string_view> pieces;
    if (auto equals = entry.find('='); equals != std::string_view::npos) {
        // Only the first "=" separates. If either side is empty one piece remains, and it is read
        // as an address without a prefix.
        for (auto piece : {entry.substr(0, equals), entry.substr(equals + 1)})
            if (!piece.empty()) pieces.push_back(piece);
    } else if (!entry.empty()) {
        pieces.push_back(entry);
    }
    std::string prefix;
    std::string address;
    if (pieces.size() == 2) {
        prefix = std::string(pieces[0]) + "=";
        address = pieces[1];
    } else if (!pieces.empty()) {
        address = pieces.back();
    }
    const bool hasScheme = address.find("://") != std::string::npos;
    // An address without a scheme gets a placeholder one so that it parses as a URL; hasScheme
    // then keeps the placeholder out of the text.
    auto url = URL::parse(hasScheme ? address : "x://" + address);
    if (!url) return prefix + "?";
    std::string text = prefix;
    if (hasScheme && url->scheme()) text += std::string(*url->scheme()) + "://";
    auto host = url->host();
    text += host ? *host : "?";
    if (auto port = url->port()) text += ":" + std::to_string(*port);
    if (host) hosts.push_back(*host);
    return text;
}

Description describe(const Json& proxy) {
    const std::string mode = jsonValue(proxy, "mode", std::string("?"));
    if (mode == "fixed_servers") {
        Description d{"fixed_servers ", {}};
        const std::string servers = jsonValue(proxy, "server", std::string());
        bool first = true;
        for (auto entry : split(servers, ';')) {
            d.text += (first ? "" : ";") + describeServer(entry, d.hosts);
            first = false;
        }
        return d;
    }
    if (mode == "pac_script") {
        auto pac = jsonOptional<std::string>(proxy, "pac_url");
        // A missing or empty address and a data: URL name no host, so they are all reported as
        // inline.
        if (!pac || pac->empty() || pac->starts_with("data:")) return {"pac_script (inline)", {}};
        auto url = URL::parse(*pac);
        auto host = url ? url->host() : std::nullopt;
        if (!host) return {"pac_script ?", {}};
        return {"pac_script " + *host, {*host}};
    }
    return {mode, {}};
}

// Reads the time from text or from a number; text that is not wholly an integer, such as "12a",
// gives 0.
std::int64_t installTimeOf(const Json& entry) {
    if (auto text = jsonOptional<std::string>(entry, "last_update_time")) {
        std::string_view digits = *text;
        // std::from_chars does not accept a leading plus sign, so it is removed first.
        if (digits.starts_with('+')) digits.remove_prefix(1);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) return value;
    }
    if (const Json* number = jsonMember(entry, "last_update_time"); number && number->is_number()) {
        if (number->is_number_float()) {
            const double v = number->get<double>();
            // Casting a double outside the 64-bit range is undefined, so such values give 0, as
            // does NaN, which fails both comparisons.
            if (v >= -9.2e18 && v <= 9.2e18) return static_cast<std::int64_t>(v);
            return 0;
        }
        return number->get<std::int64_t>();
    }
    return 0;
}

}  // namespace

std::string summary(const Json& proxy) { return describe(proxy).text; }

std::vector<Controller> controllers(const Json& settings, const std::set<std::string>& enabled) {
    std::vector<Controller> list;
    if (!settings.is_object()) return list;
    for (const auto& [id, entry] : settings.items()) {
        if (!enabled.contains(id) || !entry.is_object()) continue;
        const Json* proxy = nullptr;
        if (const Json* regular = jsonMember(entry, "regular_only_preferences"); regular && regular->is_object())
            proxy = jsonMember(*regular, "proxy");
        // The general preferences count only when the regular-only ones hold no proxy; the two are
        // never merged.
        if (!proxy)
            if (const Json* prefs = jsonMember(entry, "preferences"); prefs && prefs->is_object()) proxy = jsonMember(*prefs, "proxy");
        if (!proxy || !proxy->is_object()) continue;
        auto d = describe(*proxy);
        list.push_back({id, installTimeOf(entry), std::move(d.text), std::move(d.hosts)});
    }
    // Identifiers are unique keys of the settings object, so the tie-break leaves no equal
    // elements and the order is the same on each run. Entries with an unreadable time rank as 0,
    // behind those with a positive time.
    std::sort(list.begin(), list.end(), [](const Controller& a, const Controller& b) {
        if (a.installTime != b.installTime) return a.installTime > b.installTime;
        return a.extensionID > b.extensionID;
    });
    return list;
}

}  // namespace morvane::ExtensionProxyControl
