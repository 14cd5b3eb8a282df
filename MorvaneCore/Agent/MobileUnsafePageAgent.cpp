/*
 * Decides whether an agent step must wait because the page under it is not secure, and words that
 * pause for the user and the model. The tests rest on one question: is the page unsafe, and is its
 * site missing from allowedSites? That set is filled by letGoOn and emptied by taskEnded, and both
 * filling and lookup go through key(), so one permission covers the whole registrable site.
 */
#include "MorvaneCore/Agent/MobileUnsafePageAgent.h"

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/SiteKey.h"

namespace morvane {

const std::set<std::string, std::less<>>& MobileUnsafePageAgent::pausingSteps() {
    static const std::set<std::string, std::less<>> steps{"fill", "select", "check", "uncheck", "press"};
    return steps;
}

// A scheme is put in front because SiteKey::site is handed a URL, not a bare host.
std::string MobileUnsafePageAgent::key(std::string_view site) {
    if (auto registrable = SiteKey::site("http://" + std::string(site))) return *registrable;
    return siteKey(site);
}

// One data-entering step pauses the whole batch: {"click", "fill"} pauses, {"click"} and an empty
// list do not.
bool MobileUnsafePageAgent::pauses(std::string_view site, MobilePageSecurity security,
                                   const std::vector<std::string>& steps) const {
    if (!pausesConfirmation(site, security)) return false;
    for (const auto& step : steps)
        if (pausingSteps().contains(step)) return true;
    return false;
}

bool MobileUnsafePageAgent::pausesConfirmation(std::string_view site, MobilePageSecurity security) const {
    return isUnsafe(security) && !allowedSites.contains(key(site));
}

// Anything but dangerous reads as "not secure", so ask only about an unsafe page.
std::string MobileUnsafePageAgent::reason(MobilePageSecurity security) {
    return security == MobilePageSecurity::dangerous ? "page is dangerous" : "page is not secure";
}

std::string MobileUnsafePageAgent::banner(MobilePageSecurity security) { return "Agent paused \u00b7 " + reason(security); }

// The promise to go on holds once letGoOn has stored the site; until then the retried step pauses
// again.
std::string MobileUnsafePageAgent::toolResult(std::string_view site, MobilePageSecurity security) {
    const std::string detail = security == MobilePageSecurity::dangerous
                                   ? "its certificate is not trusted"
                                   : "it is plain http, so anything typed can be read on the way";
    return "PAUSED: " + std::string(site) + " is not secure (" + detail +
           "). Morvane doesn't sign in, pay or fill in forms on such pages, so this step was not done and the page is "
           "handed back to the user. If they hand it back to you, you may go on here: try the step again.";
}

}  // namespace morvane
