/*
 * Names the engine that shows a page and stores it in JSON as its raw name.
 */
#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// Which engine shows a page.
enum class PageEngine { chromium, webKit };
template <> struct RawNames<PageEngine> { static constexpr std::array<std::string_view, 2> names{"chromium", "webKit"}; };

inline void to_json(Json& j, PageEngine e) { j = std::string(rawValue(e)); }
inline void from_json(const Json& j, PageEngine& e) {
    // A value that is not a string and an unknown name both end in the same exception, thrown
    // before e is assigned.
    auto v = j.is_string() ? enumFromRaw<PageEngine>(j.get_ref<const std::string&>()) : std::nullopt;
    if (!v) throw JsonDecodingError("not a page engine");
    e = *v;
}

}  // namespace morvane
