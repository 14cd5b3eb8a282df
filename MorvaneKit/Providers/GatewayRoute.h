#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

// How the gateway back end reaches one model.
struct GatewayRoute {
    enum class Kind { unsupported, chatCompletions, responses, messages };
    Kind kind = Kind::chatCompletions;
    std::string message;  // unsupported: shown to the user

    static GatewayRoute unsupported(std::string message) { return {Kind::unsupported, std::move(message)}; }
    static GatewayRoute chatCompletions() { return {Kind::chatCompletions, {}}; }
    static GatewayRoute responses() { return {Kind::responses, {}}; }
    static GatewayRoute messages() { return {Kind::messages, {}}; }

    bool operator==(const GatewayRoute&) const = default;
};

using GatewayRouteFunction = std::function<GatewayRoute(std::string_view model)>;

// The route the agent settings hand the gateway: the model id's own route, with an interface
// the agent cannot speak turned into the sentence the user sees.
GatewayRoute gatewayRouteForModel(std::string_view model);

}  // namespace morvane
