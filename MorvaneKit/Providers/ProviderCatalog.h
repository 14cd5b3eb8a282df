#pragma once
#include <memory>
#include <set>
#include <string>

#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Providers/GatewayRoute.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneKit/Providers/ProviderPreset.h"

namespace morvane {

// The built-in providers. Every fact about a provider (addresses, models, key pages) is data
// in one table in ProviderCatalog.cpp.
namespace ProviderCatalog {

// A copy of the provider's built-in preset; every provider has one.
ProviderPreset preset(ProviderID id);

// A new back end for a provider: its wire when it lists models, the gateway (asking `route`
// for each model) when it lists none. `session` is the shared HTTP client.
std::shared_ptr<ModelBackend> backend(ProviderID id, std::string apiKey, std::shared_ptr<HTTPClient> session,
                                      std::set<std::string, std::less<>> visionModels,
                                      GatewayRouteFunction route = {});
// The same for a given preset (a test points one at a loopback server).
std::shared_ptr<ModelBackend> backend(const ProviderPreset& preset, std::string apiKey,
                                      std::shared_ptr<HTTPClient> session,
                                      std::set<std::string, std::less<>> visionModels,
                                      GatewayRouteFunction route = {});

}  // namespace ProviderCatalog
}  // namespace morvane
