#include "MorvaneCore/Settings/MobileAppIcon.h"

namespace morvane::MobileAppIcons {

std::string label(MobileAppIcon icon) {
    switch (icon) {
        case MobileAppIcon::segments: return "Morvane";
        case MobileAppIcon::flutedGlass: return "Fluted Glass";
        case MobileAppIcon::earlyBirds: return "Early Birds";
        default: break;
    }
    std::string out(rawValue(icon));
    out[0] = char(out[0] - 'a' + 'A');
    return out;
}

std::optional<std::string> alternateName(MobileAppIcon icon) {
    if (icon == MobileAppIcon::segments) return std::nullopt;
    std::string name = label(icon);
    std::erase(name, ' ');
    return "AppIcon-" + name;
}

std::string previewName(MobileAppIcon icon) { return alternateName(icon).value_or("AppIcon") + "-Preview"; }

MobileAppIcon fromAlternateName(std::optional<std::string_view> name) {
    if (!name) return MobileAppIcon::segments;
    for (auto icon : allCases<MobileAppIcon>())
        if (icon != MobileAppIcon::segments && alternateName(icon) == *name) return icon;
    return MobileAppIcon::segments;
}

}  // namespace morvane::MobileAppIcons
