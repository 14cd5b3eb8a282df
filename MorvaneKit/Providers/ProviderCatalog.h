#pragma once
#include "MorvaneKit/Providers/ProviderPreset.h"

namespace morvane {

// The built-in providers. Every fact about a provider (addresses, models, key pages) is data
// in one table in ProviderCatalog.cpp.
namespace ProviderCatalog {

// A copy of the provider's built-in preset; every provider has one.
ProviderPreset preset(ProviderID id);

}  // namespace ProviderCatalog
}  // namespace morvane
