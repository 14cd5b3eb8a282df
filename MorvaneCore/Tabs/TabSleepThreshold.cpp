#include "MorvaneCore/Tabs/TabSleepThreshold.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

void to_json(nlohmann::json& j, const KeepActiveSite& site) {
    j = {{"id", site.id}, {"host", site.host}, {"includesSubdomains", site.includesSubdomains}};
}

// Only the host is required: an entry without a readable id gets a new one, and one without a
// readable flag covers its subdomains.
void from_json(const nlohmann::json& j, KeepActiveSite& site) {
    site.host = jsonRequire<std::string>(j, "host");
    auto id = j.find("id");
    std::optional<UUID> parsed = id != j.end() && id->is_string() ? UUID::fromString(id->get<std::string>()) : std::nullopt;
    site.id = parsed.value_or(UUID::random());
    auto flag = j.find("includesSubdomains");
    site.includesSubdomains = flag != j.end() && flag->is_boolean() ? flag->get<bool>() : true;
}

}  // namespace morvane
