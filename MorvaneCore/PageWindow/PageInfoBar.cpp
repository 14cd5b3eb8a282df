/*
 * Reads an info bar from the engine's JSON object, giving none when a required value is unusable.
 * Optional buttons that are missing, empty or not strings are simply left out.
 */
#include "MorvaneCore/PageWindow/PageInfoBar.h"

#include <charconv>
#include <cmath>

namespace morvane {

namespace {

std::optional<std::string> nonEmpty(const Json& values, const char* key) {
    auto it = values.find(key);
    if (it != values.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
    return std::nullopt;
}

}  // namespace

std::optional<PageInfoBar> PageInfoBar::from(const Json& values) {
    if (!values.is_object()) return std::nullopt;
    PageInfoBar bar;
    const auto id = values.find("id");
    if (id == values.end() || !id->is_number()) return std::nullopt;
    if (id->is_number_integer()) bar.id = id->get<std::int64_t>();
    else {
        const double d = id->get<double>();
        // Checked before the cast, which is undefined for NaN, infinities and values outside
        // int64.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        // An id of 7.9 becomes 7, and -2.7 becomes -2.
        bar.id = static_cast<std::int64_t>(d);  // toward zero
    }
    auto message = nonEmpty(values, "message");
    if (!message) return std::nullopt;
    bar.message = *message;
    bar.ok = nonEmpty(values, "ok");
    bar.cancel = nonEmpty(values, "cancel");
    bar.link = nonEmpty(values, "link");
    const auto closeable = values.find("closeable");
    // Takes a number as well as a boolean, with 0 as false; any other type keeps the default of
    // true.
    if (closeable != values.end() && closeable->is_boolean()) bar.closeable = closeable->get<bool>();
    else if (closeable != values.end() && closeable->is_number()) bar.closeable = closeable->get<double>() != 0;
    return bar;
}

}  // namespace morvane
