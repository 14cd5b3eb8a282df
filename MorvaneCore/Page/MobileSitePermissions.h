#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// What each site may do, and the user's own default per kind; one per profile, stored in its
// "site-permissions.json". Sites are keyed by their site key.
class MobileSitePermissions {
public:
    enum class Kind { downloads, camera, microphone, popups, location };
    enum class Value { ask, allow, block };

    std::map<std::string, std::map<std::string, Value>> sites;  // site key -> kind raw value -> choice
    std::map<std::string, Value> defaults;                      // never `ask`

    Value value(Kind kind, std::string_view host) const;
    // Keeps nothing equal to the kind's default; an empty site key changes nothing.
    void set(Kind kind, std::string_view host, Value value);
    static Value defaultValue(Kind) { return Value::ask; }
    Value defaultFor(Kind kind) const;
    void setDefault(Kind kind, Value value);

    std::vector<std::string> exceptionSites() const;
    std::map<Kind, Value> choices(const std::string& site) const;
    std::vector<std::pair<std::string, Value>> exceptions(Kind kind) const;
    void removeSite(const std::string& site);
    // "Camera and microphone allowed · Pop-ups blocked".
    std::string summary(const std::string& site) const;

    static std::string_view name(Kind kind);
    static std::string_view label(Value value);

    bool operator==(const MobileSitePermissions&) const = default;
};

template <>
struct RawNames<MobileSitePermissions::Kind> {
    static constexpr std::array<std::string_view, 5> names{"downloads", "camera", "microphone", "popups", "location"};
};
template <>
struct RawNames<MobileSitePermissions::Value> {
    static constexpr std::array<std::string_view, 3> names{"ask", "allow", "block"};
};

void to_json(Json& j, const MobileSitePermissions& permissions);
// Lenient entry by entry; only a top level that is not an object throws.
void from_json(const Json& j, MobileSitePermissions& permissions);

}  // namespace morvane
