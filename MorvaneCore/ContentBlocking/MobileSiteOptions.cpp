/*
 * Reduces a site's options to their differences from the defaults, lays those differences back
 * over the defaults, and converts both forms to and from JSON. One table of keys and field
 * pointers drives the loops for the Boolean switches in both structs. The swipe choice has another
 * type, so each function handles it separately after the loop.
 */
#include "MorvaneCore/ContentBlocking/MobileSiteOptions.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::string_view label(MobileSwipeToNavigate s) { return s == MobileSwipeToNavigate::fromAnywhere ? "From Anywhere" : "From Edges"; }

namespace {

// The five switches by key, in stored order.
template <class Options>
auto switches(Options& o) {
    // The entries point into `o`, which must outlive the table. Both structs yield the same order,
    // so index i means the same switch in each of them.
    return std::array<std::pair<std::string_view, decltype(&o.blockAds)>, 5>{{
        {"blockAds", &o.blockAds},
        {"blockCookieBanners", &o.blockCookieBanners},
        {"blockTrackers", &o.blockTrackers},
        {"pinchToSummarize", &o.pinchToSummarize},
        {"collapseBottomBar", &o.collapseBottomBar},
    }};
}

}  // namespace

MobileSiteOverride::MobileSiteOverride(const MobileSiteOptions& wanted, const MobileSiteOptions& defaults) {
    auto mine = switches(*this);
    auto w = switches(wanted);
    auto d = switches(defaults);
    // An option equal to its default stays unset and so follows later changes to that default.
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (*w[i].second != *d[i].second) *mine[i].second = *w[i].second;
    if (wanted.swipeToNavigate != defaults.swipeToNavigate) swipeToNavigate = wanted.swipeToNavigate;
}

MobileSiteOptions MobileSiteOverride::applied(const MobileSiteOptions& defaults) const {
    MobileSiteOptions out = defaults;
    auto set = switches(*this);
    auto result = switches(out);
    for (std::size_t i = 0; i < set.size(); ++i)
        if (*set[i].second) *result[i].second = **set[i].second;
    if (swipeToNavigate) out.swipeToNavigate = *swipeToNavigate;
    return out;
}

void to_json(nlohmann::ordered_json& j, const MobileSiteOptions& o) {
    // Starting from an object makes an empty override come out as {} and not as null.
    j = OrderedJson::object();
    for (auto [key, field] : switches(o)) j[std::string(key)] = *field;
    j["swipeToNavigate"] = rawValue(o.swipeToNavigate);
}

void from_json(const nlohmann::json& j, MobileSiteOptions& o) {
    if (!j.is_object()) throw JsonDecodingError("site options must be an object");
    o = {};
    // A missing switch falls back to true, the same value the struct starts with.
    for (auto [key, field] : switches(o)) *field = jsonRequireOr(j, key, true);
    if (auto text = jsonOptional<std::string>(j, "swipeToNavigate"))
        o.swipeToNavigate = enumFromRaw<MobileSwipeToNavigate>(*text).value_or(MobileSwipeToNavigate::fromAnywhere);
}

void to_json(nlohmann::ordered_json& j, const MobileSiteOverride& o) {
    j = OrderedJson::object();
    for (auto [key, field] : switches(o)) jsonSetIfPresent(j, key, *field);
    if (o.swipeToNavigate) j["swipeToNavigate"] = rawValue(*o.swipeToNavigate);
}

void from_json(const nlohmann::json& j, MobileSiteOverride& o) {
    if (!j.is_object()) throw JsonDecodingError("a site exception must be an object");
    o = {};
    for (auto [key, field] : switches(o)) *field = jsonRequireIfPresent<bool>(j, key);
    if (auto text = jsonRequireIfPresent<std::string>(j, "swipeToNavigate")) {
        o.swipeToNavigate = enumFromRaw<MobileSwipeToNavigate>(*text);
        // Without this throw, an unknown name would leave the field empty and pass for an option
        // that was never set.
        if (!o.swipeToNavigate) throw JsonDecodingError("unknown swipe choice \"" + *text + "\"");
    }
}

}  // namespace morvane
