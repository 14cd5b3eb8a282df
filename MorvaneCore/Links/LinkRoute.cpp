#include "MorvaneCore/Links/LinkRoute.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

std::string prepared(std::string_view text) {
    std::string out = Text::lowercased(text);
    if (auto scheme = out.find("://"); scheme != std::string::npos) out.erase(0, scheme + 3);
    return std::string(withoutLeadingWWW(out));
}

std::string_view pageForm(std::string_view text) {
    text = text.substr(0, std::min(text.find('?'), text.find('#')));
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view label(LinkMatchStyle style) {
    return style == LinkMatchStyle::equals ? "Is equal to" : "Contains";
}

bool LinkRoute::matches(std::string_view address) const {
    const std::string route = prepared(Text::trimmingWhitespaceAndNewlines(text));
    if (route.empty()) return false;
    const std::string candidate = prepared(address);
    if (match == LinkMatchStyle::contains) return candidate.find(route) != std::string::npos;
    return pageForm(candidate) == pageForm(route);
}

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
    // Only keys that name a case count; others beside one case are ignored.
    const nlohmann::json* inner = nullptr;
    std::string name;
    int cases = 0;
    for (const char* key : {"mostRecentSpace", "space", "littleWindow"}) {
        if (auto it = j.find(key); it != j.end()) {
            ++cases;
            name = key;
            inner = &*it;
        }
    }
    if (cases != 1) throw JsonDecodingError("Invalid number of keys found, expected one.");
    if (!inner->is_object()) throw JsonDecodingError("a link destination's case must be an object");
    if (name == "space") d = LinkDestination::inSpace(jsonRequire<UUID>(*inner, "_0"));
    else if (name == "littleWindow") d = LinkDestination::littleWindow(jsonRequireIfPresent<UUID>(*inner, "space"));
    else d = LinkDestination::mostRecentSpace();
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
