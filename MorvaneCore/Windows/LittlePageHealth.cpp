/*
 * Judges whether a little window's page still draws, and derives the short address text and the
 * not-secure mark. A size reported by the page goes through viewport(), which splits the text,
 * reads the numbers and scales them. judge() compares the viewport in its Look with the view's
 * size and gathers the reasons for a stuck verdict. No state is kept between calls.
 */
#include "MorvaneCore/Windows/LittlePageHealth.h"

#include <cmath>
#include <charconv>
#include <cstdint>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace LittleAddress {

std::optional<std::string> host(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    auto h = url->host();
    if (!h) return std::nullopt;
    *h = std::string(withoutLeadingWWW(*h));
    // A colon marks an IPv6 literal, which needs brackets to read as a host.
    if (h->find(':') != std::string::npos) return "[" + *h + "]";
    return h;
}

bool isInsecure(std::string_view address) {
    auto url = URL::parse(address);
    return url && url->hasScheme("http") && url->host();
}

}  // namespace LittleAddress

namespace LittlePageHealth {

namespace {

std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole text as a decimal number (an exponent, "inf" and "nan" included), as the
// platform's number reader takes it.
std::optional<double> parseDecimal(std::string_view text) {
    // from_chars does not accept a leading plus sign.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end means trailing text, as in "12px", which is refused.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// viewport() bounds its sizes below the 64-bit range, which keeps this cast defined for them.
std::string whole(double value) { return std::to_string(static_cast<std::int64_t>(std::trunc(value))); }

}  // namespace

Verdict judge(const Look& look) {
    if (!look.windowShown || look.pageMeantHidden) return {};
    std::vector<std::string> reasons;
    if (look.viewHidden) reasons.push_back("its view is hidden");
    // Both facts are needed to count as an answer; with just one, the page is treated as silent.
    if (look.visibility && look.frameRate) {
        if (*look.visibility != "visible") reasons.push_back("it says " + *look.visibility);
        if (*look.frameRate == 0) reasons.push_back("no frames");
        if (look.viewport && look.viewSize.width > 0 && look.viewSize.height > 0 &&
            (std::fabs(look.viewport->width - look.viewSize.width) > sizeTolerance ||
             std::fabs(look.viewport->height - look.viewSize.height) > sizeTolerance))
            reasons.push_back("laid out at " + whole(look.viewport->width) + "x" + whole(look.viewport->height) + " in a " +
                              whole(look.viewSize.width) + "x" + whole(look.viewSize.height) + " view");
        if (reasons.empty()) return {Verdict::Kind::drawing, {}};
        return {Verdict::Kind::stuck, std::move(reasons)};
    }
    // While loading, silence proves nothing, so just a hidden view makes it stuck.
    if (look.loading) return reasons.empty() ? Verdict{} : Verdict{Verdict::Kind::stuck, std::move(reasons)};
    reasons.push_back("it didn't answer");
    return {Verdict::Kind::stuck, std::move(reasons)};
}

std::optional<Size> viewport(std::string_view reported, double backingScale) {
    const auto parts = pieces(reported, '@');
    std::vector<double> numbers;
    for (auto piece : pieces(parts.empty() ? std::string_view{} : parts[0], 'x'))
        if (auto n = parseDecimal(piece)) numbers.push_back(*n);
    // Written as a negation so that a NaN scale is refused along with zero and negatives, before
    // the division below.
    if (numbers.size() != 2 || !(backingScale > 0)) return std::nullopt;
    // Without a readable ratio the factor is 1 and the numbers pass through, rounded.
    double ratio = backingScale;
    if (parts.size() == 2)
        if (auto r = parseDecimal(parts[1])) ratio = *r;
    // On a backing scale of 2, "400x300@4" becomes 800x600.
    const double w = std::round(ratio / backingScale * numbers[0]), h = std::round(ratio / backingScale * numbers[1]);
    // A size that cannot be written as whole numbers is no size.
    constexpr double limit = 9.2e18;
    if (!std::isfinite(w) || !std::isfinite(h) || std::fabs(w) >= limit || std::fabs(h) >= limit) return std::nullopt;
    return Size{w, h};
}

}  // namespace LittlePageHealth

}  // namespace morvane
