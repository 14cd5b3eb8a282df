/*
 * Builds the rows of an extension button's menu, the page addresses that go with them, and the
 * site-access submenu. rows fixes the order of the menu and Row::title supplies the wording, while
 * the page functions go through forID, which checks the ID before joining it into an address.
 * fromEngine turns the engine's report into an ExtensionSiteAccess, whose own rows method lists
 * the choices with their checked and enabled marks.
 */
#include "MorvaneCore/Extensions/ExtensionMenus.h"

#include "MorvaneCore/Extensions/WebStoreInstalls.h"

namespace morvane {

namespace ExtensionActionMenu {

std::string Row::title() const {
    switch (kind) {
    case Kind::name: return name;
    // These kinds have no wording of their own here and give an empty title.
    case Kind::separator:
    case Kind::ownItems:
    case Kind::siteAccess: return "";
    case Kind::options: return "Options";
    case Kind::remove: return "Remove from Qor";
    case Kind::unpin: return "Unpin";
    case Kind::manage: return "Manage Extension";
    case Kind::webPermissions: return "View Web Permissions";
    case Kind::icon: return "Icon";
    }
    return "";
}

std::vector<Row> rows(const std::string& name, bool hasOptions, bool fromWebStore) {
    using K = Row::Kind;
    std::vector<Row> list{{K::name, name, fromWebStore}, {K::separator}, {K::ownItems}, {K::siteAccess}};
    // Options is the only row that comes and goes: the list has 11 rows without it and 12 with it.
    if (hasOptions) list.push_back({K::options});
    for (K kind : {K::remove, K::unpin, K::separator, K::manage, K::webPermissions, K::separator, K::icon}) list.push_back({kind});
    return list;
}

namespace {
std::optional<std::string> forID(std::string_view id, std::string_view before, std::string_view after = "") {
    if (!WebStoreInstalls::isExtensionID(id)) return std::nullopt;
    return std::string(before) + std::string(id) + std::string(after);
}
}  // namespace

std::optional<std::string> webStorePage(std::string_view id) { return forID(id, "https://chromewebstore.google.com/detail/"); }
std::optional<std::string> managePage(std::string_view id) { return forID(id, "chrome://extensions/?id="); }
std::optional<std::string> webPermissionsPage(std::string_view id) {
    // The extension's origin travels inside a query value, so its colon and slashes are
    // percent-encoded, including the closing slash.
    return forID(id, "chrome://settings/content/siteDetails?site=chrome-extension%3A%2F%2F", "%2F");
}
// Leading slashes are stripped and one is put back, so "options.html" and "//options.html" give
// the same address, and an empty path gives the extension's root.
std::optional<std::string> optionsPage(std::string_view id, std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    return forID(id, "chrome-extension://", "/" + std::string(path));
}

}  // namespace ExtensionActionMenu

std::string_view rawValue(ExtensionSiteAccess::Choice choice) {
    switch (choice) {
    case ExtensionSiteAccess::Choice::onClick: return "onClick";
    case ExtensionSiteAccess::Choice::onSite: return "onSite";
    case ExtensionSiteAccess::Choice::onAllSites: return "onAllSites";
    }
    return "";
}

// Searches through rawValue, so the names are spelled in one place. A new choice must also join
// allChoices, or it is neither recognised here nor listed by rows.
std::optional<ExtensionSiteAccess::Choice> siteAccessChoiceFromRaw(std::string_view raw) {
    for (auto choice : ExtensionSiteAccess::allChoices)
        if (rawValue(choice) == raw) return choice;
    return std::nullopt;
}

std::optional<ExtensionSiteAccess> ExtensionSiteAccess::fromEngine(const Json* engine) {
    if (!engine || !engine->is_object()) return std::nullopt;
    // Only a true value counts, and it wins over the site, which is then neither read nor needed.
    if (jsonOptional<bool>(*engine, "cantAccess") == true) return ExtensionSiteAccess{true};
    auto site = jsonOptional<std::string>(*engine, "site");
    if (!site) return std::nullopt;
    ExtensionSiteAccess access{false, *site};
    // One item that is not a string voids the list and leaves no choice enabled, while an unknown
    // string is merely skipped.
    if (const Json* enabled = jsonMember(*engine, "enabled"); enabled && enabled->is_array() &&
        std::all_of(enabled->begin(), enabled->end(), [](const Json& j) { return j.is_string(); }))
        for (const auto& raw : *enabled)
            if (auto choice = siteAccessChoiceFromRaw(raw.get<std::string>())) access.enabled.insert(*choice);
    // An unknown value leaves current unset, so rows checks no choice.
    if (auto raw = jsonOptional<std::string>(*engine, "current")) access.current = siteAccessChoiceFromRaw(*raw);
    return access;
}

std::string ExtensionSiteAccess::title(Choice choice, std::string_view site) {
    switch (choice) {
    case Choice::onClick: return "When You Click the Extension";
    case Choice::onSite: return "On " + std::string(site);
    case Choice::onAllSites: return "On All Sites";
    }
    return "";
}

std::vector<ExtensionSiteAccess::Row> ExtensionSiteAccess::rows() const {
    std::vector<Row> list;
    if (cantAccess) return list;
    for (auto choice : allChoices) list.push_back({title(choice, site), choice, current == choice, enabled.contains(choice)});
    // A default row has an empty title, which is what isSeparator tests. The row after it carries
    // no choice, which tells it apart from the three access choices.
    list.push_back({});
    list.push_back({std::string(learnMoreTitle), std::nullopt, false, true});
    return list;
}

}  // namespace morvane
