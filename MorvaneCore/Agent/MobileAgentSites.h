#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Settings/MobilePadSettings.h"
#include "MorvaneCore/Foundation/SiteHost.h"

namespace morvane {

// The user's per-site limits on the agent, kept in the settings value: where it never reads,
// where it never clicks or types, and where it asks first.
namespace MobileAgentSites {

enum class Acting { askFirst, auto_, never };
std::string_view rawValue(Acting);
std::optional<Acting> actingFromRaw(std::string_view);
std::vector<Acting> allActing();

// The site rules key sites as everything else does.
using morvane::siteKey;

bool mayRead(const std::optional<std::string>& host, const MobilePadSettings& settings);
std::string readRefusal(std::string_view site);
bool mayAct(const std::optional<std::string>& host, const std::vector<std::string>& neverActsOn);
std::string refusal(std::string_view site);

Acting acting(std::string_view site, const MobilePadSettings& settings, bool asksByDefault);
bool asksFirst(const std::optional<std::string>& host, const MobilePadSettings& settings, bool asksByDefault);

void setMayRead(bool allowed, std::string_view site, MobilePadSettings& settings);
void setActing(Acting acting, std::string_view site, MobilePadSettings& settings, bool asksByDefault);
// Takes the site as it is, without making a site key of it.
void forget(std::string_view site, MobilePadSettings& settings);

std::string label(Acting);
std::string summary(const std::vector<std::string>& sites);

}  // namespace MobileAgentSites

}  // namespace morvane
