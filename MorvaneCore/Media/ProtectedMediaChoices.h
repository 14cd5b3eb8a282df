#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Media/PageEngine.h"

namespace morvane {

struct MixedMediaSite;

// The user's stored engine choices for protected media, replaced whole on each change.
struct ProtectedMediaChoices {
    std::vector<std::string> added{};
    std::vector<std::string> removed{};
    std::vector<std::string> told{};
    std::vector<std::string> protectedVideos{};  // mixed sites where every protected video moves
    std::vector<std::string> kept{};             // hosts that stay in Chromium when Widevine fails

    ProtectedMediaChoices choosing(PageEngine engine, std::string_view url) const;
    ProtectedMediaChoices telling(std::string_view host) const;
    ProtectedMediaChoices switchingProtectedVideos(bool on, const MixedMediaSite& site) const;
    bool switchesProtectedVideos(const MixedMediaSite& site) const;

    // A value that is not a list of texts fails the whole read.
    static std::expected<ProtectedMediaChoices, std::string> decode(const Json& json);
    // The stored bytes, for `SettingsFile::load`: a file that fails this read gives empty
    // choices and is moved aside before anything replaces it.
    static std::expected<ProtectedMediaChoices, std::string> read(std::string_view bytes);
    std::string bytes() const;

    bool operator==(const ProtectedMediaChoices&) const = default;
};

void to_json(OrderedJson& j, const ProtectedMediaChoices& choices);
void from_json(const Json& j, ProtectedMediaChoices& choices);  // throws JsonDecodingError

}  // namespace morvane
