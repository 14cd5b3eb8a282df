/*
 * Keeps a record of shares and owed uninstalls, both held in string-keyed maps, and declares the
 * queries that read it and the edits that change it. The const queries take the profile list, the
 * installed extensions and the store refusals as arguments, because the record stores none of
 * these. `plan` hands back the installs and uninstalls for one profile as plain data and leaves
 * the record as it was, while `settle` takes the same profile and installed set and may edit it.
 * The JSON converters carry the record to and from storage form.
 */
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Extensions/WebStoreInstalls.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Which extensions are kept installed across which profiles, and the uninstalls still owed.
struct SharedExtensions {
    struct Share {
        std::vector<std::string> excluded;               // used only while `included` is absent
        // An empty list differs from an absent one: empty names no profiles at all, while absent
        // hands the choice to `excluded`.
        std::optional<std::vector<std::string>> included;  // sorted; exactly these profiles
        std::optional<std::string> home;                 // the profile the share was made from
        bool off = false;
        bool hasMember(std::string_view profile) const;
        bool operator==(const Share&) const = default;
    };
    struct Plan {
        std::vector<std::string> install, uninstall;  // sorted
        bool isEmpty() const { return install.empty() && uninstall.empty(); }
        bool operator==(const Plan&) const = default;
    };
    struct Follow {
        // A default Follow reads as switched on with nothing to apply in any profile.
        bool on = true;
        std::map<std::string, bool> apply;  // profile → enabled state to set there
        bool operator==(const Follow&) const = default;
    };
    struct StorageHome {
        std::string home;
        std::vector<std::string> profiles;
        bool operator==(const StorageHome&) const = default;
    };

    std::map<std::string, Share> shared;
    std::map<std::string, std::vector<std::string>> removals;  // sorted, never empty

    // Both maps count, since a record whose last share is gone can still owe uninstalls and must
    // not be taken for blank.
    bool isEmpty() const { return shared.empty() && removals.empty(); }
    bool isShared(std::string_view id) const;
    std::optional<std::string> home(std::string_view id) const;
    // The full profile list has to come from the caller: a share without `included` names just the
    // profiles left out, so its members can't be listed from the record alone.
    std::vector<std::string> profiles(std::string_view id, const std::vector<std::string>& allProfiles) const;
    std::map<std::string, std::vector<std::string>> managedIDs(const std::vector<std::string>& allProfiles) const;
    std::map<std::string, StorageHome> storageHomes(const std::vector<std::string>& allProfiles) const;
    Plan plan(const std::string& profile, const std::set<std::string>& installed, const WebStoreRefusals& refused) const;
    bool canExclude(std::string_view id, std::string_view profile, const std::vector<std::string>& allProfiles) const;
    bool canStopSharing(std::string_view id, const std::vector<std::string>& allProfiles) const;
    bool isOn(std::string_view id) const;
    std::string profilesLine(std::string_view id, const std::optional<std::set<std::string>>& installedIn,
                             const std::vector<std::string>& allProfiles, const std::map<std::string, std::string>& names) const;

    static std::vector<std::string> replacedInstalls(std::string_view home, const std::vector<std::string>& profiles,
                                                     const std::set<std::string>& installedIn);
    // "a", "a and b", "a, b and c".
    static std::string joined(const std::vector<std::string>& names);

    bool share(const std::string& id);
    bool share(const std::string& id, const std::string& home, const std::vector<std::string>& with);
    bool setIncluded(const std::string& id, const std::string& profile, bool include);
    bool setOn(const std::string& id, bool on);
    bool stopSharing(const std::string& id);
    void removeEverywhere(const std::string& id, const std::vector<std::string>& allProfiles);
    bool settle(const std::string& profile, const std::set<std::string>& installed);
    Follow followSwitch(const std::string& id, const std::set<std::string>& offIn, const std::set<std::string>& changed,
                        const std::set<std::string>& loaded, const std::vector<std::string>& allProfiles);

    // Compares member by member, and vectors compare in order. Two records with the same profiles
    // listed in a different order are unequal, which is one reason to keep the lists sorted.
    bool operator==(const SharedExtensions&) const = default;

private:
    void dropRemoval(const std::string& id, const std::string& profile);
    void addRemoval(const std::string& id, const std::string& profile);
};

// Wrong-typed keys throw JsonDecodingError; missing ones take their defaults.
void to_json(Json& j, const SharedExtensions::Share& share);
void from_json(const Json& j, SharedExtensions::Share& share);
void to_json(Json& j, const SharedExtensions& record);
void from_json(const Json& j, SharedExtensions& record);

// The texts and profiles of removing an extension.
namespace ExtensionRemoval {
std::string message(bool isShared, bool isQorCopy, std::optional<int> profileCount);
// An absent `installedIn` is distinct from an empty set, so callers must not replace one with the
// other.
std::vector<std::string> pageProfiles(const std::optional<std::set<std::string>>& installedIn, const std::vector<std::string>& allProfiles);
std::optional<std::string> engineProfile(const std::string& menuProfile, const std::optional<std::set<std::string>>& installedIn);
}  // namespace ExtensionRemoval

}  // namespace morvane
