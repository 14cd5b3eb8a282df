/*
 * Reads the version pair out of an Info.plist and compares the running pair with the one on disk.
 */
#include "MorvaneCore/Updates/InstalledBundle.h"

#include "MorvaneCore/Updates/PropertyList.h"

namespace morvane {

std::optional<InstalledBundle::Version> InstalledBundle::Version::of(std::string_view infoPlist) {
    auto texts = PropertyList::dictionaryTexts(infoPlist);
    if (!texts) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = texts->find(key);
        // A missing key, a value that is not a text and an empty text all count as absent.
        if (it == texts->end() || !it->second || it->second->empty()) return std::nullopt;
        return it->second;
    };
    auto shortVersion = text("CFBundleShortVersionString");
    auto build = text("CFBundleVersion");
    if (!shortVersion || !build) return std::nullopt;
    return Version{std::move(*shortVersion), std::move(*build)};
}

std::optional<std::string> InstalledBundle::replacement(const Version& running, const std::optional<Version>& onDisk) {
    // An unreadable bundle on disk is not taken for a replacement.
    if (!onDisk || *onDisk == running) return std::nullopt;
    // The build alone can differ: running 1.2 (45) with 1.2 (46) on disk returns "1.2".
    return onDisk->shortVersion;
}

}  // namespace morvane
