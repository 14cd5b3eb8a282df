#include "MorvaneKit/Providers/MobileKeyCheck.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {
// MiMo issues two kinds of key; only pay-as-you-go keys work on the endpoint Morvane uses.
constexpr std::string_view mimoTokenPlanPrefix = "tp-";
constexpr std::string_view mimoPayAsYouGoPrefix = "sk-";
}  // namespace

MobileKeyCheck MobileKeyCheck::wrongKind(std::string title, std::string detail, std::string link) {
    return {Kind::wrongKind, std::move(title), std::move(detail), std::move(link), std::nullopt};
}

MobileKeyCheck MobileKeyCheck::ready(std::optional<std::string> note) {
    return {Kind::ready, {}, {}, {}, std::move(note)};
}

MobileKeyCheck MobileKeyCheck::empty() { return {}; }

MobileKeyCheck MobileKeyCheck::check(std::string_view text, std::string_view provider) {
    auto key = Text::trimmingWhitespaceAndNewlines(text);
    if (Text::graphemeCount(key) < 8) return empty();
    if (provider != "mimo") return ready();
    if (key.starts_with(mimoTokenPlanPrefix))
        return wrongKind("This is a Token Plan key",
                         "Keys that start with “tp-” belong to the Token Plan and use a different endpoint. "
                         "Morvane needs a pay-as-you-go key, which starts with “sk-”.",
                         "Create a pay-as-you-go key");
    if (key.starts_with(mimoPayAsYouGoPrefix)) return ready("Looks like a pay-as-you-go key.");
    return ready();
}

}  // namespace morvane
