/*
 * Decides whether an address may be fetched for the current page, words the refusals, and works
 * out the name a downloaded file gets. The address check reduces both hosts to a site and compares
 * the two; the refusal text uses the same helpers, so both agree on what counts as a web address.
 * Naming falls back from the suggested name to the address to a fixed word, then may borrow an
 * extension from the MIME type. No state changes between calls, so they can come in any order.
 */
#include "MorvaneCore/Agent/AgentDownload.h"

#include <algorithm>
#include <array>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

namespace morvane::AgentDownload {

namespace {

constexpr std::array<std::string_view, 15> secondLevels{"co",  "ac",  "or",  "go", "net", "com", "gov", "edu",
                                                         "sch", "web", "my",  "biz", "org", "mil", "ne"};

// Folds a failed parse, a missing host and an empty host into one nullopt, so callers need a
// single test.
std::optional<std::string> hostOf(const std::optional<URL>& url) {
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host || host->empty()) return std::nullopt;
    return host;
}

bool isWeb(const URL& url) {
    auto scheme = url.scheme();
    if (!scheme) return false;
    const std::string lower = Text::lowercased(*scheme);
    return lower == "http" || lower == "https";
}

}  // namespace

// "Mail.Example.co.uk." becomes "example.co.uk", and "a.b.example.com" becomes "example.com". An
// empty host, or one made of dots alone, gives an empty string.
std::string site(std::string_view host) {
    std::string text = Text::lowercased(host);
    const auto first = text.find_first_not_of('.');
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of('.') - first + 1);
    if (text.find(':') != std::string::npos) return text;
    std::vector<std::string> labels;
    for (std::size_t start = 0; start <= text.size();) {
        const auto dot = std::min(text.find('.', start), text.size());
        if (dot > start) labels.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    const bool numeric = std::all_of(labels.begin(), labels.end(), [](const std::string& label) {
        return std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
    if (numeric || labels.size() < 3) return text;
    const std::size_t n = labels.size();
    const bool country = labels[n - 1].size() == 2 &&
                         std::find(secondLevels.begin(), secondLevels.end(), labels[n - 2]) != secondLevels.end();
    const std::size_t keep = country ? 3 : 2;
    std::string out;
    for (std::size_t i = n - keep; i < n; ++i) out += (out.empty() ? "" : ".") + labels[i];
    return out;
}

bool mayFetch(std::string_view address, const std::optional<std::string>& page) {
    const auto url = URL::parse(address);
    if (!url || !isWeb(*url)) return false;
    const auto host = hostOf(url);
    const auto pageHost = page ? hostOf(URL::parse(*page)) : std::nullopt;
    return host && pageHost && site(*host) == site(*pageHost);
}

// Meant for an address mayFetch turned down: the sites aren't compared again here, so the second
// message is given for whatever web address comes in.
std::string refusal(std::string_view address, const std::optional<std::string>& page) {
    const auto url = URL::parse(address);
    if (!url || !isWeb(*url))
        return "download_file's url must be an http(s) address on the page's site; pass the link's ref instead.";
    const auto pageHost = page ? hostOf(URL::parse(*page)) : std::nullopt;
    return hostOf(url).value_or(std::string(address)) + " isn't on " +
           (pageHost ? site(*pageHost) : std::string("the page's site")) +
           ", the page's site, so download_file won't fetch it by url. If the page links to it, pass that link's ref "
           "instead.";
}

// Nullopt means the size is accepted, and exactly maxBytes still is. The message spells out its
// limit, so it has to change together with maxBytes.
std::optional<std::string> tooBig(std::int64_t size) {
    if (size <= maxBytes) return std::nullopt;
    return "The file is " + AttachmentLimits::size(size) + ", over the 100 MB a file in a chat may have.";
}

std::optional<std::string> extensionFor(std::string_view mimeType) {
    static const std::array<std::pair<std::string_view, std::string_view>, 11> table{{
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
        {"application/vnd.ms-excel", "xls"},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "pptx"},
        {"application/pdf", "pdf"},
        {"text/csv", "csv"},
        {"application/zip", "zip"},
        {"application/json", "json"},
        {"text/plain", "txt"},
        {"image/png", "png"},
        {"image/jpeg", "jpg"},
    }};
    const std::string lower = Text::lowercased(mimeType);
    std::string first;
    // Takes the first non-empty piece between semicolons, so "Text/CSV; charset=utf-8" is looked
    // up as "text/csv".
    for (std::size_t start = 0; start <= lower.size() && first.empty();) {
        const auto semicolon = std::min(lower.find(';', start), lower.size());
        if (semicolon > start) first = lower.substr(start, semicolon - start);
        start = semicolon + 1;
    }
    first = Text::trimmingWhitespace(first);
    for (const auto& [type, extension] : table)
        if (type == first) return std::string(extension);
    return std::nullopt;
}

std::string fileName(const std::optional<std::string>& suggested, const std::optional<std::string>& address,
                     const std::optional<std::string>& mimeType) {
    std::string name = suggested ? Text::trimmingWhitespaceAndNewlines(*suggested) : std::string();
    // A suggested "unknown", in any letter case, counts as no name, so the address gets its turn.
    if (name.empty() || Text::lowercased(name) == "unknown") {
        name.clear();
        if (auto url = address ? URL::parse(*address) : std::nullopt) {
            // As the platform names it: the last component, trailing slashes aside; the root has none.
            std::string path = url->path();
            while (path.size() > 1 && path.ends_with('/')) path.pop_back();
            if (path != "/") name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        }
    }
    if (name.empty()) name = "download";
    // A dot anywhere counts as having an extension: "v1.2" stays, while "report" with
    // application/pdf becomes "report.pdf".
    if (name.find('.') == std::string::npos && mimeType)
        if (auto extension = extensionFor(*mimeType)) name += "." + *extension;
    // Runs last so that it covers names from either source and the added extension too.
    return MobileMadeFiles::safeName(name).value_or("download");
}

}  // namespace morvane::AgentDownload
