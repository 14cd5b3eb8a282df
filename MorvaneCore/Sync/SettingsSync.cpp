/*
 * Builds device seeds and placeholder names, and reads easel paths back into an id and an optional
 * file name. easelPath accepts just two shapes, an id with a .json ending or an id followed by a
 * plain file name.
 */
#include "MorvaneCore/Sync/SettingsSync.h"

#include <vector>

#include "MorvaneCore/Easel/Easel.h"

namespace morvane::SettingsSync {

namespace {

constexpr std::string_view seedPrefix = "morvane-sync:";

// Writing the id back must give the same text, so each id has one accepted spelling and two
// spellings cannot stand for the same easel.
std::optional<UUID> canonicalID(std::string_view text) {
    auto id = UUID::fromString(text);
    if (!id || id->string() != text) return std::nullopt;
    return id;
}

}  // namespace

std::string placeholderName(std::string_view name) { return "." + std::string(name) + ".icloud"; }

std::string deviceSeed(std::string_view hardwareUUID, std::uint32_t user) {
    return legacyDeviceSeed(hardwareUUID) + ":user-" + std::to_string(user);
}

std::string legacyDeviceSeed(std::string_view hardwareUUID) { return std::string(seedPrefix) + std::string(hardwareUUID); }

std::optional<EaselPath> easelPath(std::string_view path) {
    std::vector<std::string_view> parts;
    // Empty parts are kept: "a//b" gives three, and an empty path gives one, so parts[0] always
    // exists.
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts[0] != easelsName) return std::nullopt;
    if (parts.size() == 2) {
        constexpr std::string_view ending = ".json";
        // The length test refuses a bare ".json", which has no id before its ending.
        if (parts[1].size() <= ending.size() || !parts[1].ends_with(ending)) return std::nullopt;
        auto id = canonicalID(parts[1].substr(0, parts[1].size() - ending.size()));
        if (!id) return std::nullopt;
        return EaselPath{*id, std::nullopt};
    }
    if (parts.size() == 3) {
        auto id = canonicalID(parts[1]);
        if (!id || !Easel::isPlainFileName(parts[2])) return std::nullopt;
        return EaselPath{*id, std::string(parts[2])};
    }
    return std::nullopt;
}

}  // namespace morvane::SettingsSync
