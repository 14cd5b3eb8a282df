/*
 * Parses the origins a plug-in declares and tests addresses against them. Both paths go through
 * originParts(), so the two sides are brought to the same form before they are compared.
 */
#include "MorvaneCore/LiveFolders/LiveFolderSessionOrigin.h"

#include <optional>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/LiveFolders/LiveFolderAddress.h"

namespace morvane {

namespace {

// Scheme, host and port of an address, when it names an http or https origin with no user.
std::optional<LiveFolderSessionOrigin> originParts(const URL& url) {
    auto scheme = url.scheme();
    if (!scheme) return std::nullopt;
    std::string s = Text::lowercased(*scheme);
    if (s != "https" && s != "http") return std::nullopt;
    auto host = url.host();
    if (!host) return std::nullopt;
    std::string h = Text::lowercased(*host);
    // A wildcard host is refused because hosts are compared as whole texts.
    if (h.empty() || h.find('*') != std::string::npos) return std::nullopt;
    if (url.user() || url.password()) return std::nullopt;
    std::int64_t port = s == "https" ? 443 : 80;
    // Asking for a written port first keeps an unreadable one from being taken for the default.
    if (LiveFolderAddress::writtenPort(url)) {
        auto p = url.port();  // none when the digits overflow
        if (!p || *p < 1 || *p > 65535) return std::nullopt;
        port = *p;
    }
    return LiveFolderSessionOrigin{std::move(s), std::move(h), port};
}

}  // namespace

std::expected<LiveFolderSessionOrigin, LiveFolderPluginError> LiveFolderSessionOrigin::make(std::string_view text) {
    auto refused = [&] { return std::unexpected(LiveFolderPluginError::invalidSessionOrigin(std::string(text))); };
    auto url = URL::parse(text);
    if (!url) return refused();
    // A bare "/" is allowed; any other path means the text is more than an origin.
    if (auto path = url->encodedPath(); !path.empty() && path != "/") return refused();
    if (url->query() || url->fragment()) return refused();
    auto parts = originParts(*url);
    if (!parts) return refused();
    return *parts;
}

bool LiveFolderSessionOrigin::permits(const URL& address) const {
    auto parts = originParts(address);
    return parts && *parts == *this;
}

bool LiveFolderSessionOrigin::permits(std::string_view address) const {
    auto url = URL::parse(address);
    return url && permits(*url);
}

}  // namespace morvane
