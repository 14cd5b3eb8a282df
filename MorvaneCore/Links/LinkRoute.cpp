#include "MorvaneCore/Links/LinkRoute.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

const LinkRoute& LinkRoute::googleMeet() {
    static const LinkRoute route{UUID::random(), LinkMatchStyle::contains, "meet.google.com", LinkDestination::mostRecentSpace()};
    return route;
}

void to_json(nlohmann::json& j, const LinkDestination& d) {
    switch (d.kind) {
        case LinkDestination::Kind::space: j = {{"space", {{"_0", d.space.value_or(UUID())}}}}; return;
        case LinkDestination::Kind::littleWindow: {
            Json inner = Json::object();
            if (d.space) inner["space"] = *d.space;
            j = {{"littleWindow", inner}};
            return;
        }
        case LinkDestination::Kind::mostRecentSpace: j = {{"mostRecentSpace", Json::object()}}; return;
    }
}

void from_json(const nlohmann::json& j, LinkDestination& d) {
    if (!j.is_object()) throw JsonDecodingError("a link destination must be an object");
    if (j.size() != 1) throw JsonDecodingError("Invalid number of keys found, expected one.");
    const auto only = j.begin();
    const std::string& name = only.key();
    const nlohmann::json& inner = only.value();
    if (!inner.is_object()) throw JsonDecodingError("a link destination's case must be an object");
    if (name == "space") d = LinkDestination::inSpace(jsonRequire<UUID>(inner, "_0"));
    else if (name == "littleWindow") d = LinkDestination::littleWindow(jsonRequireIfPresent<UUID>(inner, "space"));
    else if (name == "mostRecentSpace") d = LinkDestination::mostRecentSpace();
    else throw JsonDecodingError("unknown link destination \"" + name + "\"");
}

void to_json(nlohmann::json& j, const LinkRoute& r) {
    j = {{"id", r.id}, {"match", rawValue(r.match)}, {"text", r.text}, {"destination", r.destination}};
}

void from_json(const nlohmann::json& j, LinkRoute& r) {
    r.id = jsonRequire<UUID>(j, "id");
    auto match = enumFromRaw<LinkMatchStyle>(jsonRequire<std::string>(j, "match"));
    if (!match) throw JsonDecodingError("unknown link match style");
    r.match = *match;
    r.text = jsonRequire<std::string>(j, "text");
    r.destination = jsonRequire<LinkDestination>(j, "destination");
}

}  // namespace morvane
