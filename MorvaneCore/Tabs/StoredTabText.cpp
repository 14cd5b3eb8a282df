#include "MorvaneCore/Tabs/StoredTabText.h"

#include <algorithm>

#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane {

namespace {

// The file is written as UTF-8 with each broken sequence as U+FFFD, three bytes where the
// sequence may have been one: text is repaired before it is measured, so what is written keeps
// to the bound its reader holds it to.
std::string repaired(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return std::string(text);
    std::string out;
    out.reserve(text.size());
    Text::forEachScalar(text, [&](char32_t, std::string_view bytes) { out += bytes; });
    return out;
}

}  // namespace

std::string StoredTabText::address(std::string_view written, std::size_t maxBytes) {
    const std::string whole = repaired(written);
    const std::string_view address = whole;
    if (address.size() <= maxBytes) return whole;
    std::string_view cut = address.substr(0, address.find('#'));
    if (cut.size() <= maxBytes) return std::string(cut);
    cut = cut.substr(0, cut.find('?'));
    if (cut.size() <= maxBytes) return std::string(cut);
    // "scheme://host/": what names the site stays, so the tab still leads back to it.
    const auto scheme = cut.find("://");
    if (scheme != std::string_view::npos && scheme < 64) {
        const auto path = cut.find('/', scheme + 3);
        std::string_view origin = cut.substr(0, path);
        if (origin.size() < maxBytes) return std::string(origin) + "/";
    }
    return {};
}

std::string StoredTabText::title(std::string_view written, std::size_t maxBytes) {
    const std::string whole = repaired(written);
    const std::string_view title = whole;
    if (title.size() <= maxBytes) return whole;
    std::size_t end = maxBytes;
    // Back over continuation bytes, so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
    return std::string(title.substr(0, end));
}

}  // namespace morvane
