/*
 * Replaces site hosts in text with numbered aliases, so that the same host reads the same
 * throughout one object's output. The constructor stores the hosts to hide, apply() scans text for
 * them and for hosts straight after a web scheme, and alias() hands out the numbers. All of them
 * compare hosts in the form key() makes. Aliases last as long as the object, so texts that belong
 * together must go through the same one.
 */
#include "MorvaneCore/Perf/SiteNames.h"

#include <array>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

constexpr std::array<std::string_view, 5> webSchemes{"http", "https", "ws", "wss", "ftp"};

// ASCII only, so ":", "/" and any non-ASCII byte end a run in apply().
bool isHostByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the bytes just before `at` are a web scheme and "://".
bool followsScheme(std::string_view text, std::size_t at) {
    if (at < 3 || text.substr(at - 3, 3) != "://") return false;
    std::size_t end = at - 3, start = end;
    while (start > 0 && isLetter(static_cast<unsigned char>(text[start - 1]))) --start;
    std::string scheme = Text::asciiLowercased(text.substr(start, end - start));
    for (auto s : webSchemes)
        if (scheme == s) return true;
    return false;
}

}  // namespace

SiteNames::SiteNames(const std::vector<std::string>& hosts) {
    for (const auto& host : hosts)
        if (auto k = key(host)) known_.insert(std::move(*k));
}

std::optional<std::string> SiteNames::key(std::string_view host) {
    std::string k = Text::lowercased(host);
    while (!k.empty() && k.back() == '.') k.pop_back();
    if (k.starts_with("www.")) k.erase(0, 4);
    if (k.empty()) return std::nullopt;
    for (unsigned char c : k)
        if (!isHostByte(c)) return std::nullopt;
    return k;
}

std::string SiteNames::alias(std::string_view host) {
    auto k = key(host);
    if (!k) return std::string(host);
    if (auto it = aliases_.find(*k); it != aliases_.end()) return it->second;
    // Numbers follow first use, and entries are not removed, so size + 1 is a fresh number.
    std::string made = "site-" + std::to_string(aliases_.size() + 1);
    aliases_.emplace(std::move(*k), made);
    return made;
}

std::string SiteNames::apply(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isHostByte(static_cast<unsigned char>(text[i]))) {
            out += text[i++];
            continue;
        }
        // A run is the longest stretch of host bytes. Dots and hyphens at its ends are treated as
        // punctuation: "news.example." is looked up without the final dot, which is put back after
        // the alias.
        std::size_t end = i;
        while (end < text.size() && isHostByte(static_cast<unsigned char>(text[end]))) ++end;
        auto isMark = [](char c) { return c == '-' || c == '.'; };
        std::size_t coreStart = i, coreEnd = end;
        while (coreStart < end && isMark(text[coreStart])) ++coreStart;
        while (coreEnd > coreStart && isMark(text[coreEnd - 1])) --coreEnd;
        if (coreStart == coreEnd) {
            out.append(text.substr(i, end - i));
        } else {
            std::string_view core = text.substr(coreStart, coreEnd - coreStart);
            // After a scheme a host is hidden even if unknown; elsewhere it must be a known one,
            // so a word like "notes.txt" normally stays.
            bool hidden = followsScheme(text, coreStart);
            if (!hidden)
                if (auto k = key(core)) hidden = known_.contains(*k);
            out.append(text.substr(i, coreStart - i));
            out.append(hidden ? alias(core) : std::string(core));
            out.append(text.substr(coreEnd, end - coreEnd));
        }
        i = end;
    }
    // Bytes outside runs are copied as they are, so broken UTF-8 in the input would otherwise pass
    // through.
    return OfficeText::isValidUTF8(out) ? out : OfficeText::repairUTF8(out);
}

// Gives the host just for addresses with a web scheme; a file path, for one, gives none.
std::optional<std::string> SiteNames::siteHost(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->scheme()) return std::nullopt;
    std::string scheme = Text::asciiLowercased(*url->scheme());
    bool web = false;
    for (auto s : webSchemes) web = web || scheme == s;
    if (!web) return std::nullopt;
    auto host = url->host();
    if (!host || host->empty()) return std::nullopt;
    return host;
}

}  // namespace morvane
