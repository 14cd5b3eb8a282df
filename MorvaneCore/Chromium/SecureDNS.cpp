/*
 * Converts between the user's choice of name lookup and the engine's pair of mode and templates,
 * and words that pair for display. Custom text is split into pieces and checked piece by piece
 * before it becomes a preference; reading back compares the stored templates with the known
 * providers. The display type splits its templates the same way but doesn't reject bad ones, since
 * it has to describe whatever is stored.
 */
#include "MorvaneCore/Chromium/SecureDNS.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

// Split at every white-space character, empty pieces omitted.
std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    std::string piece;
    // U8_NEXT moves `at` past one whole code point, so `start` to `at` is the exact run of bytes
    // to copy.
    for (std::int32_t at = 0, length = static_cast<std::int32_t>(text.size()); at < length;) {
        const std::int32_t start = at;
        UChar32 c;
        U8_NEXT(text.data(), at, length, c);
        // An ill-formed sequence gives a negative value; its bytes stay in the piece instead of
        // splitting it.
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (!piece.empty()) out.push_back(std::move(piece));
            // The moved-from string has an unspecified value, so it is cleared before it is filled
            // again.
            piece.clear();
        } else {
            piece.append(text.substr(start, at - start));
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

std::string beforeBrace(const std::string& piece) { return piece.substr(0, piece.find('{')); }

std::string joined(const std::vector<std::string>& list, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += separator;
        out += list[i];
    }
    return out;
}

}  // namespace

const std::vector<SecureDNSProvider>& SecureDNSProvider::all() {
    static const std::vector<SecureDNSProvider> providers{
        {"Google Public DNS", "https://dns.google/dns-query{?dns}"},
        {"Cloudflare", "https://chrome.cloudflare-dns.com/dns-query"},
        {"Cloudflare (Malware Filter)", "https://security.cloudflare-dns.com/dns-query"},
        {"Quad9 (Threat Blocking)", "https://dns.quad9.net/dns-query"},
        {"OpenDNS", "https://doh.opendns.com/dns-query{?dns}"},
        {"CleanBrowsing (Family Filter)", "https://doh.cleanbrowsing.org/doh/family-filter{?dns}"},
        {"DNS4EU (Protective)", "https://protective.joindns4.eu/dns-query{?dns}"},
    };
    return providers;
}

// The inverse of `choice()`. `custom` is read for the custom kind only, and just that kind can
// fail, when its text doesn't validate.
std::optional<SecureDNSPrefs> SecureDNSPrefs::of(const SecureDNSChoice& choice, std::string_view custom) {
    switch (choice.kind) {
    case SecureDNSChoice::Kind::automatic: return SecureDNSPrefs{"automatic", ""};
    case SecureDNSChoice::Kind::off: return SecureDNSPrefs{"off", ""};
    case SecureDNSChoice::Kind::provider:
        return SecureDNSPrefs{"secure", choice.provider ? choice.provider->templateText : ""};
    case SecureDNSChoice::Kind::custom:
        if (auto valid = validTemplates(custom)) return SecureDNSPrefs{"secure", *valid};
        return std::nullopt;
    }
    return std::nullopt;
}

// One bad piece rejects the whole text, as does text with nothing but white space. The pieces
// themselves are returned unchanged, braces included; only the white space between them is
// normalised.
std::optional<std::string> SecureDNSPrefs::validTemplates(std::string_view text) {
    const auto list = pieces(text);
    if (list.empty()) return std::nullopt;
    for (const auto& piece : list) {
        if (!Text::lowercased(piece).starts_with("https://")) return std::nullopt;
        // Braces may not nest, so a flag is enough: {a{b}} fails at its second opening brace, a}
        // at its closing one, and {a at the check after the loop.
        bool open = false;
        for (char c : piece) {
            if (c == '{') {
                if (open) return std::nullopt;
                open = true;
            } else if (c == '}') {
                if (!open) return std::nullopt;
                open = false;
            }
        }
        if (open) return std::nullopt;
        auto url = URL::parse(beforeBrace(piece));
        if (!url || !url->hasScheme("https") || !url->host() || url->host()->empty() || url->user() || url->password())
            return std::nullopt;
    }
    return joined(list, " ");
}

// An unset or unknown mode reads as automatic. A secure mode names a provider only if the entire
// trimmed text equals that provider's template, so two templates together, or none, read as
// custom.
SecureDNSChoice SecureDNSPrefs::choice() const {
    if (mode == "off") return SecureDNSChoice::off();
    if (mode != "secure") return SecureDNSChoice::automatic();
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(templates);
    for (const auto& provider : SecureDNSProvider::all())
        if (provider.templateText == trimmed) return SecureDNSChoice::of(provider);
    return SecureDNSChoice::custom();
}

SecureDNS::SecureDNS(std::string mode, std::string_view templates) : mode(std::move(mode)) {
    for (const auto& piece : pieces(templates)) {
        // A template whose host can't be read still counts as a server under a general label;
        // several of them share that one entry because of the duplicate check below.
        auto url = URL::parse(beforeBrace(piece));
        std::string server = url && url->host() && !url->host()->empty() ? Text::lowercased(*url->host())
                                                                         : std::string("a custom server");
        if (std::find(servers.begin(), servers.end(), server) == servers.end()) servers.push_back(std::move(server));
    }
}

// Gives, for example, "secure via dns.google, dns.quad9.net" with two servers, or "automatic, no
// provider (system resolver)" with none.
std::string SecureDNS::line() const {
    if (mode == "off") return "off";
    if (mode.empty()) return "unset";
    if (!servers.empty()) return mode + " via " + joined(servers, ", ");
    return mode + ", no provider" + (mode == "automatic" ? " (system resolver)" : "");
}

// Off is tested before the servers are looked at, so stored templates don't show while lookups are
// off. A mode other than off or secure gets the automatic wording at the end.
std::string SecureDNS::summary() const {
    if (mode.empty()) return "";
    if (mode == "off") return "Hostnames are looked up in plain text by the network\u2019s own resolver.";
    const std::string list = joined(servers, ", ");
    if (mode == "secure")
        return servers.empty() ? "No provider is set, so hostnames can\u2019t be looked up. Choose one above."
                               : "Hostnames are looked up over an encrypted connection to " + list +
                                     ". If it can\u2019t be reached, pages don\u2019t load.";
    return servers.empty() ? "System DNS uses the network\u2019s own resolver, encrypted when it supports it. Names "
                             "only a work network knows keep working."
                           : "Hostnames are looked up over an encrypted connection to " + list +
                                 " when it answers, else by the network\u2019s own resolver.";
}

}  // namespace morvane
