#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// Browser profiles over the sidebar document: which profile a space uses, adding, moving,
// renaming, deleting (with its refusals) and repairing, the ties to website data stores and
// site-permission files, and the rows, menus and texts of profiles. None is the default profile;
// an id no listed profile has counts as the default.
namespace MobileProfiles {

// Lookups.
std::optional<UUID> known(const std::optional<UUID>& profile, const SidebarDocument& document);
std::optional<UUID> profileID(const UUID& space, const SidebarDocument& document);
std::optional<UUID> profileIDOfStore(const std::optional<UUID>& storeIdentifier, const SidebarDocument& document);
std::string name(const std::optional<UUID>& profile, const SidebarDocument& document);
std::optional<UUID> preselected(const std::optional<UUID>& fromSpace, const SidebarDocument& document);
// In sidebar order, never a space of a standalone window.
std::vector<Space> spaces(const std::optional<UUID>& using_, const SidebarDocument& document);
bool hasOthers(const SidebarDocument& document);

// Changes; each says whether the document changed.
std::optional<BrowserProfile> add(std::string_view named, const std::vector<UUID>& spaces, const UUID& id,
                                  SidebarDocument& document);
bool setProfile(const std::optional<UUID>& profile, const UUID& space, SidebarDocument& document);
bool rename(const std::optional<UUID>& profile, std::string_view to, SidebarDocument& document);
// None when deletion is allowed, else the sentence that says why not.
std::optional<std::string> deleteRefusal(const std::optional<UUID>& profile, const SidebarDocument& document);
bool deleteProfile(const UUID& profile, SidebarDocument& document);
bool repair(SidebarDocument& document);
// A repaired document from its stored text; none when it does not read or has no spaces.
std::optional<SidebarDocument> padSidebar(std::string_view data);

// Website data and permissions.
std::optional<UUID> storeIdentifier(const std::optional<UUID>& profile);
bool needsNewStore(const std::optional<UUID>& pageStore, bool pageIsPersistent, const std::optional<UUID>& spaceProfile,
                   bool privateWindow);
std::vector<UUID> orphanedStores(const std::vector<UUID>& stores, const SidebarDocument& document);
std::string sitePermissionsFile(const std::optional<UUID>& profile);

// Rows, menus and texts.
std::string countLabel(int count);
struct Row {
    std::optional<UUID> id;
    std::string name;
    int spaceCount = 0;
    bool isDefault() const { return !id; }
    std::string countLabel() const { return MobileProfiles::countLabel(spaceCount); }
    bool canDelete() const { return id && spaceCount == 0; }
    bool operator==(const Row&) const = default;
};
std::vector<Row> rows(const SidebarDocument& document);

struct NewProfile {
    bool operator==(const NewProfile&) const = default;
};
using Choice = std::variant<std::optional<UUID>, NewProfile>;  // an existing profile, or a new one
struct MenuItem {
    Choice choice;
    std::string title;
    bool dividerAbove = false;
    bool operator==(const MenuItem&) const = default;
};
std::vector<MenuItem> menu(const SidebarDocument& document);

enum class Owner { profile, space, app, system };
enum class Kind {
    cookies, siteStorage, cache, history, downloads, sitePermissions, favorites, passwords, agentModel, agentKeys,
    agentChats, appSettings, iCloudSync
};
const std::vector<Kind>& allKinds();
std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRaw(std::string_view raw);
Owner owner(Kind kind);
// The kinds that go with a deleted profile.
const std::vector<Kind>& ownedData();

struct SettingsLine {
    std::string title;
    std::optional<std::string> detail;
    bool operator==(const SettingsLine&) const = default;
};
const std::vector<SettingsLine>& keepsItsOwn();
const std::vector<SettingsLine>& sharedByEvery();

// A text with one bold stretch.
struct Emphasis {
    std::string before, bold, after;
    bool operator==(const Emphasis&) const = default;
};
Emphasis changeTitle(std::string_view space);
Emphasis pickerLabel(std::string_view space);  // `before` is empty
Emphasis notSynced();
std::string deleteTitle(std::string_view profile);
std::string deleteMessage(std::string_view profile, int agentChats);

inline constexpr std::string_view newProfileItem = "New Profile\u2026";
inline constexpr std::string_view createSpaceTip =
    "You can use a Profile to give this Space its own logins, history, and browsing data.";
inline constexpr std::string_view changeMessage =
    "Each Profile has different browser data, so you might get logged out of some websites, see different Favorites "
    "up top, or need to re-install extensions.";
inline constexpr std::string_view newProfileTitle = "Create a new Profile";
inline constexpr std::string_view newProfileMessage =
    "Profiles make your Spaces truly separate \u2014 with their own history, saved passwords, extensions, and other "
    "browsing data. No more flipping between work and personal accounts!";
inline constexpr std::string_view nameQuestion = "What do you want to call this Profile?";
inline constexpr std::string_view namePlaceholder = "Personal";
inline constexpr std::string_view spacesQuestion = "Which Spaces should use this Profile?";
inline constexpr std::string_view spacesMessage =
    "These Spaces will start fresh in your brand new Profile \u2014 so you\u2019ll have to log back in to websites, "
    "re-save your passwords, add extensions, etc. You can always switch back to your previous Profile though if you "
    "forgot something!";
inline constexpr std::string_view settingsIntro =
    "Profiles help keep your data separate across Spaces \u2014 like history, logins, cookies, and extensions. You "
    "can use any Profile across one or more Spaces.";

}  // namespace MobileProfiles
}  // namespace morvane
