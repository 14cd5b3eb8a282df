/*
 * Records which extensions are shared among profiles and what each profile must install or
 * uninstall to match. Two maps carry the state: shared, from extension id to its membership, home
 * and switch, and removals, from profile to the ids it still has to lose. Edits change these maps,
 * plan compares them with what a profile has installed, and settle strikes off removals once they
 * have happened. Lists inside the record are kept sorted by the edits and empty removal lists are
 * dropped, so comparing two records tells whether anything really changed. The rest turns the
 * record into user-facing text and JSON.
 */
#include "MorvaneCore/Extensions/SharedExtensions.h"

#include <algorithm>

namespace morvane {

namespace {

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Sorting must come first, since unique drops only neighbouring duplicates.
std::vector<std::string> sortedUnique(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

std::string shownName(const std::string& profile, const std::map<std::string, std::string>& names) {
    auto it = names.find(profile);
    return it == names.end() ? profile : it->second;
}

std::vector<std::string> shownNames(const std::vector<std::string>& profiles, const std::map<std::string, std::string>& names) {
    std::vector<std::string> shown;
    for (const auto& profile : profiles) shown.push_back(shownName(profile, names));
    return shown;
}

}  // namespace

bool SharedExtensions::Share::hasMember(std::string_view profile) const {
    // Two modes: with an included list only those profiles belong and excluded is ignored; without
    // one every profile belongs unless excluded, so a profile created later joins by itself. An
    // empty included list means no members, unlike an absent one.
    return included ? contains(*included, profile) : !contains(excluded, profile);
}

bool SharedExtensions::isShared(std::string_view id) const { return shared.contains(std::string(id)); }

std::optional<std::string> SharedExtensions::home(std::string_view id) const {
    auto it = shared.find(std::string(id));
    return it == shared.end() ? std::nullopt : it->second.home;
}

// Filters allProfiles, so the result follows its order and leaves out recorded members that are
// not in it. An unknown id gives an empty list.
std::vector<std::string> SharedExtensions::profiles(std::string_view id, const std::vector<std::string>& allProfiles) const {
    std::vector<std::string> members;
    auto it = shared.find(std::string(id));
    if (it == shared.end()) return members;
    for (const auto& profile : allProfiles)
        if (it->second.hasMember(profile)) members.push_back(profile);
    return members;
}

// A profile with no shared extension gets no entry, so callers must not expect a key for each
// profile.
std::map<std::string, std::vector<std::string>> SharedExtensions::managedIDs(const std::vector<std::string>& allProfiles) const {
    std::map<std::string, std::vector<std::string>> managed;
    for (const auto& profile : allProfiles)
        for (const auto& [id, share] : shared)  // ids in ascending order
            if (share.hasMember(profile)) managed[profile].push_back(id);
    return managed;
}

std::map<std::string, SharedExtensions::StorageHome> SharedExtensions::storageHomes(const std::vector<std::string>& allProfiles) const {
    std::map<std::string, StorageHome> homes;
    for (const auto& [id, share] : shared)
        if (share.home) homes[id] = {*share.home, profiles(id, allProfiles)};
    return homes;
}

// Only computes what to do and changes nothing; the removals stay owed until settle sees that the
// ids are gone. Refused installs are left out, so they are not asked for again while the refusal
// stands.
SharedExtensions::Plan SharedExtensions::plan(const std::string& profile, const std::set<std::string>& installed,
                                              const WebStoreRefusals& refused) const {
    Plan plan;
    for (const auto& [id, share] : shared)
        if (share.hasMember(profile) && !installed.contains(id) && !refused.isRefused(id, profile)) plan.install.push_back(id);
    if (auto owed = removals.find(profile); owed != removals.end())
        for (const auto& id : owed->second) {
            auto it = shared.find(id);
            // Membership outranks an owed removal: if the extension is shared with this profile
            // again, it is not uninstalled.
            if (installed.contains(id) && (it == shared.end() || !it->second.hasMember(profile))) plan.uninstall.push_back(id);
        }
    plan.uninstall = sortedUnique(plan.uninstall);
    return plan;
}

// The home cannot be excluded, and neither can the last remaining member; for one member or none,
// canStopSharing applies instead.
bool SharedExtensions::canExclude(std::string_view id, std::string_view profile, const std::vector<std::string>& allProfiles) const {
    auto it = shared.find(std::string(id));
    if (it == shared.end() || !it->second.hasMember(profile) || it->second.home == std::optional<std::string>(profile)) return false;
    return profiles(id, allProfiles).size() >= 2;
}

bool SharedExtensions::canStopSharing(std::string_view id, const std::vector<std::string>& allProfiles) const {
    return isShared(id) && profiles(id, allProfiles).size() <= 1;
}

bool SharedExtensions::isOn(std::string_view id) const {
    auto it = shared.find(std::string(id));
    // An id that is not shared counts as on.
    return it == shared.end() || !it->second.off;
}

std::string SharedExtensions::profilesLine(std::string_view id, const std::optional<std::set<std::string>>& installedIn,
                                           const std::vector<std::string>& allProfiles,
                                           const std::map<std::string, std::string>& names) const {
    if (isShared(id)) {
        const auto members = profiles(id, allProfiles);
        // Comparing sizes is enough, because members is a filtered copy of allProfiles.
        std::string line = members.size() == allProfiles.size() ? "Shared with every profile"
                                                                : "Shared with " + joined(shownNames(members, names));
        // When installedIn is known, members still lacking the extension are named too: shared
        // with A and B but installed only in A, the line ends with "B gets it when one of its
        // spaces opens".
        if (installedIn) {
            std::vector<std::string> waiting;
            for (const auto& member : members)
                if (!installedIn->contains(member)) waiting.push_back(member);
            if (!waiting.empty())
                line += " \u00B7 " + joined(shownNames(waiting, names)) +
                        (waiting.size() == 1 ? " gets it when one of its spaces opens" : " get it when one of their spaces opens");
        }
        return line;
    }
    std::vector<std::string> list;
    if (!installedIn) {
        // No set means the extension is in every profile, not that its whereabouts are unknown.
        list = allProfiles;
    } else {
        for (const auto& profile : allProfiles)
            if (installedIn->contains(profile)) list.push_back(profile);
        // Installed profiles missing from allProfiles are still listed, after the known ones.
        for (const auto& profile : *installedIn)  // a set: already ascending
            if (!contains(allProfiles, profile)) list.push_back(profile);
    }
    // With a single profile the line names it, since "every profile" would say less.
    const bool everyOne = allProfiles.size() > 1 &&
                          std::all_of(allProfiles.begin(), allProfiles.end(), [&](const auto& p) { return contains(list, p); });
    if (everyOne) return "In every profile";
    if (list.empty()) return "In no profile";
    return "In " + joined(shownNames(list, names));
}

// Picks the profiles, other than the home, that already have an install of their own, in the order
// given.
std::vector<std::string> SharedExtensions::replacedInstalls(std::string_view home, const std::vector<std::string>& profiles,
                                                            const std::set<std::string>& installedIn) {
    std::vector<std::string> replaced;
    for (const auto& profile : profiles)
        if (profile != home && installedIn.contains(profile)) replaced.push_back(profile);
    return replaced;
}

std::string SharedExtensions::joined(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    std::string text = names.front();
    // Only the last name is preceded by "and": A, B, C gives "A, B and C".
    for (std::size_t i = 1; i < names.size(); ++i) text += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// Erases the profile's entry once its list is empty; a leftover empty list would make otherwise
// equal records differ.
void SharedExtensions::dropRemoval(const std::string& id, const std::string& profile) {
    auto it = removals.find(profile);
    if (it == removals.end()) return;
    std::erase(it->second, id);
    if (it->second.empty()) removals.erase(it);
}

void SharedExtensions::addRemoval(const std::string& id, const std::string& profile) {
    auto& list = removals[profile];
    list.push_back(id);
    list = sortedUnique(std::move(list));
}

// Shares with every profile, replacing any earlier share of the id: exclusions, home and the off
// switch are reset. Removals owed for it are cancelled in all profiles.
bool SharedExtensions::share(const std::string& id) {
    const auto before = *this;
    shared[id] = Share{};
    for (auto it = removals.begin(); it != removals.end();) {
        std::erase(it->second, id);
        // erase returns the next entry, so the loop must not advance again after it.
        it = it->second.empty() ? removals.erase(it) : std::next(it);
    }
    return *this != before;
}

bool SharedExtensions::share(const std::string& id, const std::string& home, const std::vector<std::string>& with) {
    const auto before = *this;
    std::vector<std::string> included = with;
    // The home is always a member, whether or not the caller lists it; sortedUnique folds the
    // duplicate.
    included.push_back(home);
    included = sortedUnique(std::move(included));
    shared[id] = Share{{}, included, home, false};
    // Only the members' removals are cancelled. A profile outside the list keeps its owed removal,
    // and plan still acts on it.
    for (const auto& profile : included) dropRemoval(id, profile);
    return *this != before;
}

// Returns whether the record changed; an unknown id gives false. The limits on the home and the
// last member are in canExclude and are not applied here, so ask that first.
bool SharedExtensions::setIncluded(const std::string& id, const std::string& profile, bool include) {
    auto it = shared.find(id);
    if (it == shared.end()) return false;
    const auto before = *this;
    Share& share = it->second;
    if (include) {
        std::erase(share.excluded, profile);
        if (share.included && !contains(*share.included, profile)) {
            share.included->push_back(profile);
            std::sort(share.included->begin(), share.included->end());
        }
        // Without this, the profile would carry a removal for an extension it belongs to again,
        // and it would take effect as soon as membership ended.
        dropRemoval(id, profile);
    } else if (share.included) {
        if (contains(*share.included, profile)) {
            std::erase(*share.included, profile);
            // The removal makes plan uninstall the extension; leaving the list alone would only
            // stop it from being installed. It is added just for a profile that was listed, so
            // excluding a non-member changes nothing.
            addRemoval(id, profile);
        }
    } else if (!contains(share.excluded, profile)) {
        share.excluded.push_back(profile);
        std::sort(share.excluded.begin(), share.excluded.end());
        addRemoval(id, profile);
    }
    return *this != before;
}

bool SharedExtensions::setOn(const std::string& id, bool on) {
    auto it = shared.find(id);
    if (it == shared.end() || it->second.off == !on) return false;
    it->second.off = !on;
    return true;
}

// Forgets the share without owing any removal, so installed copies stay where they are. Use
// removeEverywhere to have them uninstalled.
bool SharedExtensions::stopSharing(const std::string& id) { return shared.erase(id) > 0; }

void SharedExtensions::removeEverywhere(const std::string& id, const std::vector<std::string>& allProfiles) {
    // The share has to go as well, since plan skips removals for profiles that are still members.
    shared.erase(id);
    // Owed by each profile whether installed or not; settle later drops the ones with nothing to
    // remove.
    for (const auto& profile : allProfiles) addRemoval(id, profile);
}

// Call with the profile's current installs. A removal is kept while its id is still installed, and
// the result says whether the record changed and needs saving.
bool SharedExtensions::settle(const std::string& profile, const std::set<std::string>& installed) {
    auto it = removals.find(profile);
    if (it == removals.end()) return false;
    std::vector<std::string> kept;
    for (const auto& id : it->second)
        if (installed.contains(id)) kept.push_back(id);
    if (kept.size() == it->second.size()) return false;
    if (kept.empty()) removals.erase(it);
    else it->second = std::move(kept);
    return true;
}

// Brings the shared switch and the loaded members into line after a switch was flipped. With the
// record on and A, B, C loaded, a flip in B gives changed {B} and offIn {B}: the record turns off
// and apply holds A and C, both false. B already agrees and is not listed.
SharedExtensions::Follow SharedExtensions::followSwitch(const std::string& id, const std::set<std::string>& offIn,
                                                        const std::set<std::string>& changed, const std::set<std::string>& loaded,
                                                        const std::vector<std::string>& allProfiles) {
    auto it = shared.find(id);
    if (it == shared.end()) return {};
    std::vector<std::string> live;
    // Members that are not loaded are left out: they neither decide the switch nor appear in
    // apply.
    for (const auto& profile : profiles(id, allProfiles))
        if (loaded.contains(profile)) live.push_back(profile);
    bool off = it->second.off;
    for (const auto& profile : live) {
        const bool isOff = offIn.contains(profile);
        // Only a profile that changed and now disagrees with the record can alter it; the first
        // such in allProfiles order wins. A member that merely lags behind is corrected below
        // instead.
        if (changed.contains(profile) && isOff != off) {
            off = isOff;
            break;
        }
    }
    it->second.off = off;
    Follow follow{!off, {}};
    for (const auto& profile : live)
        if (offIn.contains(profile) != off) follow.apply[profile] = !off;
    return follow;
}

namespace {

// The key must be present, as at throws otherwise; the callers check with contains.
std::vector<std::string> stringList(const Json& j, std::string_view key) {
    const Json& list = j.at(std::string(key));
    if (!list.is_array()) throw JsonDecodingError(std::string("\"") + std::string(key) + "\" is not a list.");
    std::vector<std::string> items;
    for (const auto& item : list) {
        if (!item.is_string()) throw JsonDecodingError(std::string("\"") + std::string(key) + "\" holds something that is not text.");
        items.push_back(item.get<std::string>());
    }
    return items;
}

}  // namespace

void to_json(Json& j, const SharedExtensions::Share& share) {
    j = Json::object();
    // An empty excluded list is left out only when included is there, so a plain share is written
    // as {"excluded": []}.
    if (!share.included || !share.excluded.empty()) j["excluded"] = share.excluded;
    if (share.included) j["included"] = *share.included;
    if (share.home) j["home"] = *share.home;
    if (share.off) j["off"] = true;
}

void from_json(const Json& j, SharedExtensions::Share& share) {
    if (!j.is_object()) throw JsonDecodingError("A shared extension is not an object.");
    // Absent keys keep their defaults, and share is assigned only after all checks pass.
    SharedExtensions::Share read;
    if (j.contains("excluded")) read.excluded = stringList(j, "excluded");
    if (j.contains("included")) read.included = stringList(j, "included");
    if (j.contains("home")) {
        if (!j["home"].is_string()) throw JsonDecodingError("\"home\" is not text.");
        read.home = j["home"].get<std::string>();
    }
    if (j.contains("off")) {
        if (!j["off"].is_boolean()) throw JsonDecodingError("\"off\" is not true or false.");
        read.off = j["off"].get<bool>();
    }
    share = std::move(read);
}

void to_json(Json& j, const SharedExtensions& record) {
    j = Json{{"shared", Json::object()}};
    // "shared" is written even when empty, while "removals" appears only if something is owed.
    for (const auto& [id, share] : record.shared) j["shared"][id] = share;
    if (!record.removals.empty()) j["removals"] = record.removals;
}

void from_json(const Json& j, SharedExtensions& record) {
    if (!j.is_object()) throw JsonDecodingError("The shared extensions record is not an object.");
    SharedExtensions read;
    if (j.contains("shared")) {
        if (!j["shared"].is_object()) throw JsonDecodingError("\"shared\" is not an object.");
        const Json& shared = j["shared"];
        // Called directly: clang 16 does not see this overload through Json::get.
        for (auto it = shared.begin(); it != shared.end(); ++it) from_json(it.value(), read.shared[it.key()]);
    }
    if (j.contains("removals")) read.removals = decodeSortedLists(j["removals"], "\"removals\"");
    // Restores the rule that no profile has an empty list, which stored data may break.
    std::erase_if(read.removals, [](const auto& entry) { return entry.second.empty(); });
    record = std::move(read);
}

namespace ExtensionRemoval {

// Sharing is tested first and outranks the other two arguments. An unknown profileCount for a copy
// is treated as several, so the wider warning is shown.
std::string message(bool isShared, bool isQorCopy, std::optional<int> profileCount) {
    if (isShared) return "It is shared, so it will be removed from every profile, each with its data.";
    if (!isQorCopy || (profileCount && *profileCount <= 1)) return "It will be removed from this profile, with its data.";
    return "It will be removed from every profile that has it.";
}

std::vector<std::string> pageProfiles(const std::optional<std::set<std::string>>& installedIn, const std::vector<std::string>& allProfiles) {
    // As in profilesLine, no set stands for all profiles; an empty set gives an empty list.
    if (!installedIn) return allProfiles;
    std::vector<std::string> shown;
    for (const auto& profile : allProfiles)
        if (installedIn->contains(profile)) shown.push_back(profile);
    return shown;
}

// Returns the menu's profile only if the extension is installed there, and nothing otherwise; no
// other profile is substituted.
std::optional<std::string> engineProfile(const std::string& menuProfile, const std::optional<std::set<std::string>>& installedIn) {
    if (!installedIn || installedIn->contains(menuProfile)) return menuProfile;
    return std::nullopt;
}

}  // namespace ExtensionRemoval

}  // namespace morvane
