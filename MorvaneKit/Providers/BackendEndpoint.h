#pragma once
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

    bool sees(std::string_view model) const { return visionModels.contains(model); }
};

}  // namespace morvane
