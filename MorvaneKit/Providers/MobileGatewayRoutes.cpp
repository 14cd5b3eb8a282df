#include "MorvaneKit/Providers/MobileGatewayRoutes.h"

#include "MorvaneKit/Providers/GatewayRoute.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvane {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<MobileGatewayRoute> fromListing(std::string_view api) {
    auto a = lower(api);
    if (a.empty()) return std::nullopt;
    if (a == "chat" || a == "chat_completions" || a == "chat-completions" || a == "chat/completions" ||
        a == "openai" || a == "openai-compatible")
        return MobileGatewayRoute::chatCompletions();
    if (a == "responses" || a == "openai-responses") return MobileGatewayRoute::responses();
    if (a == "messages" || a == "anthropic") return MobileGatewayRoute::messages();
    if (a == "gemini" || a == "google") return MobileGatewayRoute::unsupported("Gemini");
    return MobileGatewayRoute::unsupported(std::string(api));
}

}  // namespace

MobileGatewayRoute MobileGatewayRoutes::route(std::string_view model, const std::optional<MobileGatewayListing>& listing) {
    if (listing && listing->api)
        if (auto decided = fromListing(*listing->api)) return *decided;
    auto id = lower(model);
    if (auto slash = id.rfind('/'); slash != std::string::npos) id.erase(0, slash + 1);
    if (id.starts_with("claude")) return MobileGatewayRoute::messages();
    for (std::string_view p : std::array<std::string_view, 5>{"gpt", "o1", "o3", "o4", "codex"})
        if (id.starts_with(p)) return MobileGatewayRoute::responses();
    if (id.starts_with("gemini")) return MobileGatewayRoute::unsupported("Gemini");
    return MobileGatewayRoute::chatCompletions();
}

GatewayRoute gatewayRouteForModel(std::string_view model) {
    auto route = MobileGatewayRoutes::route(model);
    switch (route.kind) {
        case MobileGatewayRoute::Kind::unsupported:
            return GatewayRoute::unsupported(std::string(model) + " is on the " + route.api + " API, which the agent can't use.");
        case MobileGatewayRoute::Kind::chatCompletions: return GatewayRoute::chatCompletions();
        case MobileGatewayRoute::Kind::responses: return GatewayRoute::responses();
        case MobileGatewayRoute::Kind::messages: return GatewayRoute::messages();
    }
    return GatewayRoute::chatCompletions();
}

}  // namespace morvane
