#include "MorvaneCore/Tabs/StoredTabText.h"

namespace morvane {

std::string StoredTabText::address(std::string_view address, std::size_t maxBytes) {
    if (address.size() <= maxBytes) return std::string(address);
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

std::string StoredTabText::title(std::string_view title, std::size_t maxBytes) {
    if (title.size() <= maxBytes) return std::string(title);
    std::size_t end = maxBytes;
    // Back over continuation bytes, so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
    return std::string(title.substr(0, end));
}

}  // namespace morvane
