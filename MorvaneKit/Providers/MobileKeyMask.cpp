#include "MorvaneKit/Providers/MobileKeyMask.h"

#include "MorvaneKit/Providers/KeyText.h"

namespace morvane {

std::string MobileKeyMask::row(std::string_view key) {
    static const std::string bullets = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    auto trimmed = KeyText::trimmed(key);
    if (KeyText::characterCount(trimmed) < 9) return bullets;
    auto head = KeyText::prefix(trimmed, 8);
    auto hyphen = head.rfind('-');
    std::string out = hyphen == std::string_view::npos ? std::string() : std::string(head.substr(0, hyphen + 1));
    out += bullets;
    out += KeyText::suffix(trimmed, 4);
    return out;
}

}  // namespace morvane
