#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Which hovered links get a summary card, and which addresses a summary may fetch.
namespace LinkSummaryPolicy {
// Sites whose result and post links get cards without a modifier key.
enum class Site { google, x, hackerNews };
// `link`: a link on the page's own site, reached with Shift held.
enum class Kind { summary, link };

inline constexpr std::chrono::seconds rest{1};  // the pointer rests this long before it hovers

struct Pointer {
    double x = 0, y = 0;  // fractions of the visual viewport
};

std::optional<Site> autoSite(const std::optional<std::string>& page);
const std::vector<std::string>& selectors(Site site);
// One expression whose value is null or {x, y, width, height, resultLink, href}.
std::string hoverScript(Pointer pointer, std::optional<Site> site);
std::optional<Kind> kind(std::string_view link, const std::optional<std::string>& page, bool shiftHeld, bool resultLink);
bool mayOpen(const std::optional<std::string>& page, bool shiftHeld);
std::string displayAddress(std::string_view address);
bool canPreview(const std::optional<std::string>& link, const std::optional<std::string>& page);
bool isPublicHost(std::string_view host);
bool isGoogleSearchHost(std::string_view host);
bool sameDocument(std::string_view a, std::string_view b);
std::string fetchURL(std::string_view address, bool httpsOnly);
std::optional<std::string> searchQuery(const std::optional<std::string>& page);
}  // namespace LinkSummaryPolicy

namespace LinkSummaryFetchPolicy {
inline constexpr std::size_t maximumBytes = 1 << 20;
inline constexpr int maximumRedirects = 5;
inline constexpr std::chrono::duration<double> timeout{20.0};

// The normalised absolute address to fetch, or nothing when it must not be fetched: the link
// itself (no base) and every redirect location (against the address that redirected).
std::optional<std::string> target(std::string_view address, const std::optional<std::string>& base, bool httpsOnly);
}  // namespace LinkSummaryFetchPolicy

}  // namespace morvane
