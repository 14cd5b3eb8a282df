#include "MorvaneKit/Providers/MobileKeyMask.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::string MobileKeyMask::row(std::string_view key) {
    static const std::string bullets = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    auto trimmed = Text::trimmingWhitespaceAndNewlines(key);
    if (Text::graphemeCount(trimmed) < 9) return bullets;
    auto head = Text::graphemePrefix(trimmed, 8);
    auto hyphen = head.rfind('-');
    std::string out = hyphen == std::string_view::npos ? std::string() : std::string(head.substr(0, hyphen + 1));
    out += bullets;
    out += Text::graphemeSuffix(trimmed, 4);
    return out;
}

}  // namespace morvane
