#include "MorvaneCore/Links/LinkPreview.h"

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/LinkSplitClick.h"

namespace morvane {

namespace {
bool isWebAddress(std::string_view address) {
    auto url = URL::parse(address);
    return url && (url->hasScheme("http") || url->hasScheme("https")) && url->host();
}
}  // namespace

std::optional<LinkPreview::Click> LinkPreview::click(std::string_view address, std::uint64_t modifiers, bool peekOnShiftClick) {
    using namespace LinkModifiers;
    if (!isWebAddress(address) || (modifiers & control)) return std::nullopt;
    if ((modifiers & option) && !(modifiers & shift)) return Click::splitView;
    if (modifiers & command) return Click::newTab;
    if ((modifiers & shift) && peekOnShiftClick) return Click::peek;
    return std::nullopt;
}

LinkPreview::Text LinkPreview::text(std::string_view address, std::uint64_t modifiers, bool peekOnShiftClick) {
    auto action = click(address, modifiers, peekOnShiftClick);
    if (!action) return {"", "", shortAddress(address)};
    const char* trail = *action == Click::splitView ? " in Split View" : *action == Click::newTab ? " in a new tab" : " in Peek";
    return {"Open ", std::string(address), trail};
}

std::string LinkPreview::shortAddress(std::string_view address) {
    if (!isWebAddress(address)) return std::string(address);
    std::string_view text = address;
    if (auto at = text.find("://"); at != std::string_view::npos) text.remove_prefix(at + 3);
    if (text.ends_with('/') && text.find_first_of("?#") == std::string_view::npos) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace morvane
