/*
 * Decides when a prewarm is due, which downloaded bundle it uses and which helper executables that
 * bundle offers.
 */
#include "MorvaneCore/Updates/UpdatePrewarm.h"

#include <algorithm>

#include "MorvaneCore/Updates/UpdateVerify.h"

namespace morvane {

// A run exactly 1200 seconds ago is already due, as is a first run.
bool UpdatePrewarm::isDue(std::optional<Date> lastRun, Date now) { return !lastRun || now - *lastRun >= interval; }

std::optional<UpdatePrewarm::Candidate> UpdatePrewarm::pick(const std::vector<Candidate>& candidates, const VerifiedUpdate& update,
                                                            std::string_view bundleID) {
    const Candidate* chosen = nullptr;
    for (const auto& c : candidates) {
        // A candidate with no version or bundle identifier never equals a present value, so it is
        // passed over.
        if (c.bundleID != bundleID || c.version != update.version()) continue;
        if (!chosen || c.modified > chosen->modified) chosen = &c;
    }
    if (!chosen) return std::nullopt;
    return *chosen;
}

std::vector<std::string> UpdatePrewarm::helperExecutables(const std::vector<std::string>& frameworkEntries) {
    std::vector<std::string> helpers;
    for (const auto& name : frameworkEntries)
        if (name.ends_with(".app") && name.contains("Helper")) helpers.push_back(name);
    std::ranges::sort(helpers);
    // "Qor Helper.app" becomes "Contents/Frameworks/Qor Helper.app/Contents/MacOS/Qor Helper".
    for (auto& name : helpers) name = "Contents/Frameworks/" + name + "/Contents/MacOS/" + name.substr(0, name.size() - 4);
    return helpers;
}

}  // namespace morvane
