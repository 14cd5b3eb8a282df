#include "MorvaneCore/MCP/MCPRedaction.h"

#include <array>
#include <vector>

#include <unicode/uchar.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane {

namespace {

constexpr std::array<std::string_view, 15> sensitiveWords = {"code", "token", "pass", "secret", "key", "sig", "auth", "session",
                                                             "state", "nonce", "jwt", "otp", "ticket", "credential", "sid"};

std::vector<std::string_view> split(std::string_view s, char separator, bool keepEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = s.find(separator, start);
        const auto piece = s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (keepEmpty || !piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

bool opaque(std::string_view piece) {
    if (piece.find(':') != std::string_view::npos) return true;
    const std::u32string s = SkillText::scalars(piece);
    if (Text::graphemeCount(piece) < 20) return false;
    bool letter = false, digit = false;
    for (char32_t c : s) {
        letter |= u_isalpha(static_cast<UChar32>(c)) != 0;
        digit |= u_isdigit(static_cast<UChar32>(c)) != 0;
    }
    return letter && digit;
}

std::string queryPiece(std::string_view piece) {
    const auto equals = piece.find('=');
    const std::string_view name = piece.substr(0, equals);
    bool plain = !name.empty();
    for (char32_t c : SkillText::scalars(name))
        plain &= u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c)) || c == U'_' || c == U'.' ||
                 c == U'-' || c == U'[' || c == U']';
    if (!plain) return "…=…";
    if (equals == std::string_view::npos) return std::string(piece);
    const std::string lower = Text::lowercased(name);
    for (auto word : sensitiveWords)
        if (lower.find(word) != std::string::npos) return std::string(name) + "=…";
    return std::string(piece);
}

}  // namespace

std::string MCPRedaction::url(std::string_view address) {
    auto parsed = URL::parse(address);
    if (!parsed || !parsed->scheme()) return "…";
    const std::string scheme = Text::lowercased(*parsed->scheme());
    auto host = parsed->host();
    if ((scheme != "http" && scheme != "https") || !host) return scheme + ":…";
    std::string out = scheme + "://" + *host;
    if (auto port = parsed->port()) out += ":" + std::to_string(*port);
    std::string path;
    bool first = true;
    for (auto piece : split(parsed->encodedPath(), '/', true)) {
        if (!first) path += '/';
        first = false;
        path += opaque(piece) ? std::string("…") : std::string(piece);
    }
    out += path;
    if (auto query = parsed->query(); query && !query->empty()) {
        std::string redacted;
        for (auto piece : split(*query, '&', false)) {
            if (!redacted.empty()) redacted += '&';
            redacted += queryPiece(piece);
        }
        out += "?" + redacted;
    }
    if (Text::graphemeCount(out) > lengthLimit) out = Text::graphemePrefix(out, lengthLimit);
    return out;
}

std::optional<std::string> MCPSiteNotes::site(std::string_view given) {
    const std::string trimmed = Text::trimmingWhitespace(given);
    const bool hasScheme = trimmed.find("://") != std::string::npos;
    auto parsed = URL::parse(hasScheme ? trimmed : "https://" + trimmed);
    if (!parsed || !(parsed->hasScheme("http") || parsed->hasScheme("https"))) return std::nullopt;
    auto host = parsed->host();
    if (!host) return std::nullopt;
    const std::string lower = Text::lowercased(*host);
    if (lower.empty() || lower.starts_with('.') || lower.find("..") != std::string::npos) return std::nullopt;
    for (char32_t c : SkillText::scalars(lower))
        if (!(u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c)) || c == U'.' || c == U'-'))
            return std::nullopt;
    if (!hasScheme && trimmed.find('/') != std::string::npos) return std::nullopt;
    const auto port = parsed->port();
    const int standard = parsed->hasScheme("https") ? 443 : 80;
    if (!port || *port == standard || *port == 443) return lower;
    return lower + ":" + std::to_string(*port);
}

std::string MCPSiteNotes::fileName(std::string_view site) {
    std::string name(site);
    for (char& c : name)
        if (c == ':') c = '_';
    return name + ".md";
}

}  // namespace morvane
