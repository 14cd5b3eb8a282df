#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// The enabled extensions that set the proxy, from a profile's extension settings.
namespace ExtensionProxyControl {

struct Controller {
    std::string extensionID;
    std::int64_t installTime = 0;
    std::string config;              // "fixed_servers …", "pac_script <host>", the mode, …
    std::vector<std::string> hosts;  // the proxy hosts named
    bool operator==(const Controller&) const = default;
};

// The one in force first: latest install, then the identifier that sorts last.
std::vector<Controller> controllers(const Json& settings, const std::set<std::string>& enabled);
std::string summary(const Json& proxy);

}  // namespace ExtensionProxyControl

}  // namespace morvane
