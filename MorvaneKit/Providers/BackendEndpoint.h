#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "MorvaneKit/Platform/HTTPClient.h"

namespace morvane {

// Where and how a back end reaches its provider.
struct BackendEndpoint {
    std::shared_ptr<HTTPClient> http;
    std::string baseURL;  // without a trailing "/"
    std::string apiKey;
    std::set<std::string, std::less<>> visionModels;
    // How long a reply may go silent before it counts as timed out.
    std::chrono::milliseconds idleLimit = std::chrono::minutes(3);

    bool sees(std::string_view model) const { return visionModels.contains(model); }
};

}  // namespace morvane
