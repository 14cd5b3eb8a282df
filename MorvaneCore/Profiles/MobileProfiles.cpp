/*
 * Reads and edits the profile data inside a SidebarDocument that the caller passes in; nothing is
 * kept here between calls apart from constant tables. Nearly every question about a profile goes
 * through known(), which turns an unlisted id into none, so lookups, counts, menus and refusals
 * agree on what counts as the default. Editing functions check first and change the document only
 * once the checks pass, and their result tells the caller whether anything changed. The rest
 * derives texts, file names and the table that says who owns each kind of data.
 */
#include "MorvaneCore/Profiles/MobileProfiles.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "MorvaneCore/Profiles/ProfileNames.h"

namespace morvane {

namespace {
const std::vector<BrowserProfile>& listed(const SidebarDocument& d) {
    // The function returns a reference, so the empty case needs a vector that outlives the call; a
    // local one would dangle.
    static const std::vector<BrowserProfile> none;
    return d.profiles ? *d.profiles : none;
}

// Returns a pointer into d.spaces, good only until that vector grows or shrinks. With a repeated
// id the first space wins, as it does in profileID().
Space* firstSpace(SidebarDocument& d, const UUID& id) {
    for (auto& s : d.spaces)
        if (s.id == id) return &s;
    return nullptr;
}
}  // namespace

// Collapses two cases into none: no profile asked for, and an id that isn't in the list. Callers
// that must tell them apart, such as setProfile() and repair(), test the input for a value as
// well.
std::optional<UUID> MobileProfiles::known(const std::optional<UUID>& profile, const SidebarDocument& document) {
    if (!profile) return std::nullopt;
    for (const auto& p : listed(document))
        if (p.id == *profile) return profile;
    return std::nullopt;
}

std::optional<UUID> MobileProfiles::profileID(const UUID& space, const SidebarDocument& document) {
    for (const auto& s : document.spaces)
        if (s.id == space) return known(s.profileID, document);
    // An unknown space gives the same none as a space on the default profile.
    return std::nullopt;
}

std::optional<UUID> MobileProfiles::profileIDOfStore(const std::optional<UUID>& storeIdentifier,
                                                     const SidebarDocument& document) {
    // A store carries its profile's id unchanged (see storeIdentifier()), so going back from store
    // to profile is just a check that the profile is listed.
    return known(storeIdentifier, document);
}

std::string MobileProfiles::name(const std::optional<UUID>& profile, const SidebarDocument& document) {
    // An unlisted id becomes none before the name is looked up, so it shows the default profile's
    // custom name instead of the plain "Default" that ProfileNames::name would give it.
    return ProfileNames::name(known(profile, document), listed(document), document.defaultProfileName);
}

std::optional<UUID> MobileProfiles::preselected(const std::optional<UUID>& fromSpace, const SidebarDocument& document) {
    if (!fromSpace) return std::nullopt;
    return profileID(*fromSpace, document);
}

// Builds the order first, then filters it by profile. Spaces that spaceOrder doesn't mention
// follow the ordered ones in document order: with spaces A, B, C and the order C, A, the result
// runs C, A, B.
std::vector<Space> MobileProfiles::spaces(const std::optional<UUID>& using_, const SidebarDocument& document) {
    std::unordered_map<UUID, const Space*> byID;
    // The map and the ordered list hold pointers into document.spaces, which stays untouched
    // during the call; only the matches are copied out at the end.
    for (const auto& s : document.spaces) byID.try_emplace(s.id, &s);
    std::vector<const Space*> ordered;
    std::unordered_set<UUID> inOrder(document.spaceOrder.begin(), document.spaceOrder.end());
    // Ids in the order that no longer belong to a space are passed over.
    for (const auto& id : document.spaceOrder)
        if (auto found = byID.find(id); found != byID.end()) ordered.push_back(found->second);
    for (const auto& s : document.spaces)
        if (!inOrder.contains(s.id)) ordered.push_back(&s);
    // Both sides of the comparison below go through known(), so asking for the default also finds
    // spaces whose stored id isn't listed.
    const auto target = known(using_, document);
    std::vector<Space> out;
    for (const Space* s : ordered)
        if (!s->standaloneWindowID && known(s->profileID, document) == target) out.push_back(*s);
    return out;
}

bool MobileProfiles::hasOthers(const SidebarDocument& document) { return document.profiles && !document.profiles->empty(); }

// The caller supplies the id, and a name that is blank after trimming adds nothing.
std::optional<BrowserProfile> MobileProfiles::add(std::string_view named, const std::vector<UUID>& spaces, const UUID& id,
                                                  SidebarDocument& document) {
    auto name = ProfileNames::cleaned(named);
    if (!name) return std::nullopt;
    BrowserProfile profile{id, *name};
    if (!document.profiles) document.profiles.emplace();
    document.profiles->push_back(profile);
    // The profile has to be in the list before this loop, because setProfile() turns down ids it
    // can't find there. Its result is ignored, so an unknown space id is skipped and the profile
    // is still created.
    for (const auto& space : spaces) setProfile(id, space, document);
    return profile;
}

bool MobileProfiles::setProfile(const std::optional<UUID>& profile, const UUID& space, SidebarDocument& document) {
    Space* s = firstSpace(document, space);
    if (!s) return false;
    // Only a given id is checked; none is a valid request and moves the space to the default
    // profile.
    if (profile && !known(profile, document)) return false;
    // Compares the effective profile, not the stored one. A space with an unlisted id already
    // counts as default, so asking for none returns false and leaves the id for repair() to clear.
    if (known(s->profileID, document) == profile) return false;
    s->profileID = profile;
    return true;
}

bool MobileProfiles::rename(const std::optional<UUID>& profile, std::string_view to, SidebarDocument& document) {
    auto cleaned = ProfileNames::cleaned(to);
    if (!cleaned) return false;
    if (!profile) {
        // stored() gives none for "Default", so renaming the default profile to that clears a
        // custom name, and doing it again reports no change.
        auto stored = ProfileNames::stored(*cleaned);
        if (stored == document.defaultProfileName) return false;
        document.defaultProfileName = stored;
        return true;
    }
    if (!document.profiles) return false;
    for (auto& p : *document.profiles) {
        if (p.id != *profile) continue;
        if (p.name == *cleaned) return false;
        p.name = *cleaned;
        return true;
    }
    return false;
}

std::optional<std::string> MobileProfiles::deleteRefusal(const std::optional<UUID>& profile, const SidebarDocument& document) {
    // Catches the default profile and unlisted ids alike, and in both cases the sentence names the
    // default profile.
    if (!known(profile, document)) return "The " + name(std::nullopt, document) + " profile can\u2019t be deleted.";
    const auto count = spaces(profile, document).size();
    if (count == 0) return std::nullopt;
    if (count == 1) return "1 space uses this profile. Change its profile first.";
    return std::to_string(count) + " spaces use this profile. Change their profile first.";
}

bool MobileProfiles::deleteProfile(const UUID& profile, SidebarDocument& document) {
    if (deleteRefusal(profile, document)) return false;
    // Dereferencing profiles needs no test here: deleteRefusal() returns none only for a listed
    // id, so the list exists and holds at least one entry.
    std::erase_if(*document.profiles, [&](const BrowserProfile& p) { return p.id == profile; });
    // Once the last profile is gone the list returns to absent, the state add() starts from when
    // it creates the first one.
    if (document.profiles->empty()) document.profiles.reset();
    if (document.profileFavorites)
        std::erase_if(*document.profileFavorites, [&](const ProfileFavorites& f) { return f.profileID == profile; });
    return true;
}

// Writes down what known() already assumes on reading: an unlisted id becomes none. No space
// changes its effective profile, and a second run returns false.
bool MobileProfiles::repair(SidebarDocument& document) {
    bool changed = false;
    for (auto& s : document.spaces) {
        if (s.profileID && !known(s.profileID, document)) {
            s.profileID.reset();
            changed = true;
        }
    }
    return changed;
}

std::optional<SidebarDocument> MobileProfiles::padSidebar(std::string_view data) {
    auto document = SidebarDocument::decode(data);
    if (!document || document->spaces.empty()) return std::nullopt;
    // Whether repair() changed anything isn't passed on, so the caller can't tell from the result
    // that the document differs from its text.
    repair(*document);
    return std::move(*document);
}

std::optional<UUID> MobileProfiles::storeIdentifier(const std::optional<UUID>& profile) { return profile; }

// The order of the tests matters. A private window never asks for a new store, even though its
// page may not be persistent; in other windows a page that isn't persistent does. After that only
// a different id counts: store A with profile A gives false, store A with the default profile
// gives true.
bool MobileProfiles::needsNewStore(const std::optional<UUID>& pageStore, bool pageIsPersistent,
                                   const std::optional<UUID>& spaceProfile, bool privateWindow) {
    if (privateWindow) return false;
    if (!pageIsPersistent) return true;
    return pageStore != spaceProfile;
}

// Keeps the input order. With stores A and B and only B listed as a profile, the result is A.
std::vector<UUID> MobileProfiles::orphanedStores(const std::vector<UUID>& stores, const SidebarDocument& document) {
    std::vector<UUID> out;
    for (const auto& id : stores)
        if (!known(id, document)) out.push_back(id);
    return out;
}

std::string MobileProfiles::sitePermissionsFile(const std::optional<UUID>& profile) {
    if (!profile) return "site-permissions.json";
    return "site-permissions-" + profile->string() + ".json";
}

std::string MobileProfiles::countLabel(int count) {
    return count == 1 ? "1 Space" : std::to_string(count) + " Spaces";
}

std::vector<MobileProfiles::Row> MobileProfiles::rows(const SidebarDocument& document) {
    // None goes in first, so the default profile heads the rows, and thereby the menu, even when
    // no other profile exists.
    std::vector<std::optional<UUID>> ids{std::nullopt};
    for (const auto& p : listed(document)) ids.push_back(p.id);
    std::vector<Row> out;
    for (const auto& id : ids) out.push_back({id, name(id, document), int(spaces(id, document).size())});
    return out;
}

std::vector<MobileProfiles::MenuItem> MobileProfiles::menu(const SidebarDocument& document) {
    std::vector<MenuItem> out;
    for (const auto& row : rows(document)) out.push_back({row.id, row.name, false});
    // Only this last entry asks for a divider, which sets it apart from the existing profiles. Its
    // NewProfile choice keeps it distinct from the default profile, whose choice is an empty id.
    out.push_back({NewProfile{}, std::string(newProfileItem), true});
    return out;
}

namespace {
struct KindInfo {
    MobileProfiles::Kind kind;
    std::string_view raw;
    MobileProfiles::Owner owner;
};
// rawValue() and owner() use the Kind's number as an index into this table, so its rows must stand
// in the order of the enum. A new kind needs its row at the same position, or later kinds get the
// wrong text and owner.
const std::vector<KindInfo>& kindTable() {
    using enum MobileProfiles::Kind;
    using O = MobileProfiles::Owner;
    static const std::vector<KindInfo> table{
        {cookies, "cookies", O::profile},       {siteStorage, "siteStorage", O::profile},
        {cache, "cache", O::profile},           {history, "history", O::profile},
        {downloads, "downloads", O::profile},   {sitePermissions, "sitePermissions", O::profile},
        {favorites, "favorites", O::space},     {passwords, "passwords", O::system},
        {agentModel, "agentModel", O::app},     {agentKeys, "agentKeys", O::app},
        {agentChats, "agentChats", O::profile}, {appSettings, "appSettings", O::app},
        {iCloudSync, "iCloudSync", O::app},
    };
    return table;
}
}  // namespace

const std::vector<MobileProfiles::Kind>& MobileProfiles::allKinds() {
    static const std::vector<Kind> all = [] {
        std::vector<Kind> out;
        for (const auto& k : kindTable()) out.push_back(k.kind);
        return out;
    }();
    return all;
}

std::string_view MobileProfiles::rawValue(Kind kind) { return kindTable()[std::size_t(kind)].raw; }

// Searches by text instead of by index, so unknown text gives none; the match is exact, including
// case.
std::optional<MobileProfiles::Kind> MobileProfiles::kindFromRaw(std::string_view raw) {
    for (const auto& k : kindTable())
        if (k.raw == raw) return k.kind;
    return std::nullopt;
}

MobileProfiles::Owner MobileProfiles::owner(Kind kind) { return kindTable()[std::size_t(kind)].owner; }

const std::vector<MobileProfiles::Kind>& MobileProfiles::ownedData() {
    // Filtered once from the table on first use, so a change of owner there reaches this list by
    // itself.
    static const std::vector<Kind> owned = [] {
        std::vector<Kind> out;
        for (const auto& k : kindTable())
            if (k.owner == Owner::profile) out.push_back(k.kind);
        return out;
    }();
    return owned;
}

const std::vector<MobileProfiles::SettingsLine>& MobileProfiles::keepsItsOwn() {
    static const std::vector<SettingsLine> lines{
        {"Logins, cookies and site data", "Signing in on one profile doesn\u2019t sign in the others"},
        {"History and downloads", "The Library shows the profile of the space you\u2019re in"},
        {"Site permissions", "Settings \u203A Site permissions edits the current space\u2019s profile"},
        {"Agent chats", "With the files they made, were sent and downloaded"},
    };
    return lines;
}

const std::vector<MobileProfiles::SettingsLine>& MobileProfiles::sharedByEvery() {
    // This computer's sync folder stands where the tablet names its cloud service.
    static const std::vector<SettingsLine> lines{{"The agent", "Its model and your API keys"}, {"Settings and sync", std::nullopt}};
    return lines;
}

MobileProfiles::Emphasis MobileProfiles::changeTitle(std::string_view space) {
    return {"Change ", std::string(space) + "\u2019s", " Profile"};
}

MobileProfiles::Emphasis MobileProfiles::pickerLabel(std::string_view space) {
    return {"", std::string(space) + "\u2019s", " Profile"};
}

MobileProfiles::Emphasis MobileProfiles::notSynced() { return {"Profiles are ", "not synced", " between devices."}; }

std::string MobileProfiles::deleteTitle(std::string_view profile) { return "Delete \u201C" + std::string(profile) + "\u201D?"; }

// Picks the wording by count: 0 gives "It has no agent chats.", 1 gives "Its 1 agent chat and
// their files are deleted too.", and 3 gives "Its 3 agent chats and their files are deleted too."
std::string MobileProfiles::deleteMessage(std::string_view profile, int agentChats) {
    std::string chats = agentChats == 0 ? "It has no agent chats."
                                        : "Its " + (agentChats == 1 ? std::string("1 agent chat") : std::to_string(agentChats) + " agent chats") +
                                              " and their files are deleted too.";
    return std::string(profile) +
           "\u2019s logins, cookies, site data, history, site permissions and downloads list are deleted from this "
           "computer. " +
           chats + " Downloaded files stay on this computer.";
}

}  // namespace morvane
