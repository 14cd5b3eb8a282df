#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Which interface of the gateway serves a model.
struct MobileGatewayRoute {
    enum class Kind { unsupported, chatCompletions, responses, messages };
    Kind kind = Kind::chatCompletions;
    std::string api;  // unsupported: the name of the interface the model is served on

    static MobileGatewayRoute unsupported(std::string api) { return {Kind::unsupported, std::move(api)}; }
    static MobileGatewayRoute chatCompletions() { return {Kind::chatCompletions, {}}; }
    static MobileGatewayRoute responses() { return {Kind::responses, {}}; }
    static MobileGatewayRoute messages() { return {Kind::messages, {}}; }

    bool operator==(const MobileGatewayRoute&) const = default;
};

// One entry of the gateway's model listing.
struct MobileGatewayListing {
    std::string id;
    std::optional<std::string> api;  // e.g. "chat", "responses", "messages", "gemini"

    bool operator==(const MobileGatewayListing&) const = default;
};

namespace MobileGatewayRoutes {

// A listing entry that names a known interface decides; otherwise the model id does.
MobileGatewayRoute route(std::string_view model, const std::optional<MobileGatewayListing>& listing = std::nullopt);

}  // namespace MobileGatewayRoutes
}  // namespace morvane
