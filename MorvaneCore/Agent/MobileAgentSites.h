#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/AgentSiteLimits.h"
#include "MorvaneCore/Foundation/SiteHost.h"

namespace morvane {

// The user's per-site limits on the agent, kept in the settings value (its AgentSiteLimits): where it never reads,
// where it never clicks or types, and where it asks first.
namespace MobileAgentSites {

enum class Acting { askFirst, auto_, never };
std::string_view rawValue(Acting);
std::optional<Acting> actingFromRaw(std::string_view);
std::vector<Acting> allActing();

// The site rules key sites as everything else does.
using morvane::siteKey;

bool mayRead(const std::optional<std::string>& host, const AgentSiteLimits& settings);
std::string readRefusal(std::string_view site);
bool mayAct(const std::optional<std::string>& host, const std::vector<std::string>& neverActsOn);
std::string refusal(std::string_view site);

Acting acting(std::string_view site, const AgentSiteLimits& settings, bool asksByDefault);
bool asksFirst(const std::optional<std::string>& host, const AgentSiteLimits& settings, bool asksByDefault);

void setMayRead(bool allowed, std::string_view site, AgentSiteLimits& settings);
void setActing(Acting acting, std::string_view site, AgentSiteLimits& settings, bool asksByDefault);
// Takes the site as it is, without making a site key of it.
void forget(std::string_view site, AgentSiteLimits& settings);

std::string label(Acting);
std::string summary(const std::vector<std::string>& sites);

}  // namespace MobileAgentSites

}  // namespace morvane
