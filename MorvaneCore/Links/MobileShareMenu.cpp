#include "MorvaneCore/Links/MobileShareMenu.h"

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MobileShareMenu {

const EntryLook& look(Entry entry) {
    static constexpr std::array<EntryLook, 7> looks{{
        {"Share\u2026", std::nullopt, "square.and.arrow.up", true, false, "pad-share-sheet"},
        {"Copy link", "Ctrl+Shift+C", "link", false, false, "pad-share-copy-link"},
        {"Copy as Markdown", std::nullopt, "doc.plaintext", false, false, "pad-share-markdown"},
        {"Add to Reading list", std::nullopt, "eyeglasses", false, false, "pad-share-reading-list"},
        {"Save page", std::nullopt, "arrow.down.doc", false, false, "pad-share-save"},
        {"Print", "Ctrl+P", "printer", false, false, "pad-share-print"},
        {"Send the page to Morvane", std::nullopt, "", false, true, "pad-share-agent"},
    }};
    return looks[static_cast<std::size_t>(entry)];
}

std::vector<Entry> entries(const std::optional<std::string>& url) {
    if (!url) return {};
    auto parsed = URL::parse(*url);
    if (!parsed || !parsed->scheme()) return {};
    std::vector<Entry> out{Entry::share, Entry::copyLink};
    const bool web = parsed->hasScheme("http") || parsed->hasScheme("https");
    if (web || parsed->hasScheme("file") || parsed->hasScheme("data") || parsed->hasScheme("blob")) {
        out.push_back(Entry::copyMarkdown);
        if (web) out.push_back(Entry::readingList);
        out.insert(out.end(), {Entry::savePage, Entry::print, Entry::sendToMorvane});
    }
    return out;
}

std::string addressLine(std::string_view url) {
    auto parsed = URL::parse(url);
    auto host = parsed ? parsed->host() : std::nullopt;
    if (!host) return std::string(url);
    std::string out(withoutLeadingWWW(*host));
    std::string_view path = parsed->encodedPath();
    if (path.ends_with('/')) path.remove_suffix(1);
    return out + std::string(path);
}

}  // namespace morvane::MobileShareMenu
