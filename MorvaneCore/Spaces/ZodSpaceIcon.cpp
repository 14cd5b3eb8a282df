/*
 * Translates a stored space record into a space icon by trying its fields in turn, and maps a few
 * symbols back to their stored names. An unusable value in a later field falls through to the
 * next, ending at the fallback emoji.
 */
#include "MorvaneCore/Spaces/ZodSpaceIcon.h"

#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::optional<std::string> ZodSpaceIcon::symbol(std::string_view zodIcon) {
    for (const auto& p : picker)
        if (p.zod == zodIcon) return std::string(p.symbol);
    for (const auto& p : extra)
        if (p.zod == zodIcon) return std::string(p.symbol);
    return std::nullopt;
}

std::optional<std::string> ZodSpaceIcon::zodIcon(std::string_view symbol) {
    for (const auto& p : standIns)
        if (p.symbol == symbol) return std::string(p.zod);
    return std::nullopt;
}

namespace {

std::string utf8(UChar32 c) {
    std::string out;
    icu::UnicodeString(c).toUTF8String(out);
    return out;
}

}  // namespace

SpaceIcon ZodSpaceIcon::icon(const nlohmann::json* record, const std::function<bool(const std::string&)>& symbolExists) {
    if (!record) return SpaceIcon::none();
    // An empty string settles the matter as no icon; the older fields are not consulted.
    if (auto emoji = jsonOptional<std::string>(*record, "emoji_v2")) return emoji->empty() ? SpaceIcon::none() : SpaceIcon::emoji(*emoji);
    // Surrogates and values beyond 0x10FFFF are not Unicode scalar values and have no valid UTF-8
    // form, so they fall through.
    if (auto scalar = jsonOptional<std::int64_t>(*record, "emoji"); scalar && *scalar >= 0 && *scalar < 0x110000 && !(*scalar >= 0xD800 && *scalar <= 0xDFFF))
        return SpaceIcon::emoji(utf8(static_cast<UChar32>(*scalar)));
    if (auto name = jsonOptional<std::string>(*record, "icon"))
        if (auto known = symbol(*name)) return SpaceIcon::symbol(*known);
    if (auto name = jsonOptional<std::string>(*record, "symbol"); name && !name->empty() && symbolExists(*name)) return SpaceIcon::symbol(*name);
    return SpaceIcon::emoji(std::string(fallback));
}

}  // namespace morvane
