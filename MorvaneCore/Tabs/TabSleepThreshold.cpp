#include "MorvaneCore/Tabs/TabSleepThreshold.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

void to_json(nlohmann::json& j, const KeepActiveSite& site) {
    j = {{"id", site.id}, {"host", site.host}, {"includesSubdomains", site.includesSubdomains}};
}

void from_json(const nlohmann::json& j, KeepActiveSite& site) {
    site.id = jsonRequire<UUID>(j, "id");
    site.host = jsonRequire<std::string>(j, "host");
    site.includesSubdomains = jsonRequire<bool>(j, "includesSubdomains");
}

}  // namespace morvane
