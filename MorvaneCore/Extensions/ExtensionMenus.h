#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// The rows of an extension button's context menu and the engine pages they open.
namespace ExtensionActionMenu {

struct Row {
    enum class Kind { name, separator, ownItems, siteAccess, options, remove, unpin, manage, webPermissions, icon } kind = Kind::separator;
    std::string name;            // for name
    bool opensWebStore = false;  // for name
    std::string title() const;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const std::string& name, bool hasOptions, bool fromWebStore);
// None unless `id` is an extension ID, so nothing else reaches an engine address.
std::optional<std::string> webStorePage(std::string_view id);
std::optional<std::string> managePage(std::string_view id);
std::optional<std::string> webPermissionsPage(std::string_view id);
std::optional<std::string> optionsPage(std::string_view id, std::string_view path);

}  // namespace ExtensionActionMenu

// An extension's access to the current site, as the engine reports it, and its submenu.
struct ExtensionSiteAccess {
    enum class Choice { onClick, onSite, onAllSites };
    static constexpr Choice allChoices[] = {Choice::onClick, Choice::onSite, Choice::onAllSites};

    struct Row {
        std::string title;
        std::optional<Choice> choice;
        bool checked = false;
        bool enabled = false;
        bool isSeparator() const { return title.empty(); }
        bool operator==(const Row&) const = default;
    };

    static constexpr std::string_view cantAccessTitle = "Can't Read or Change Site's Data";
    static constexpr std::string_view submenuTitle = "This Can Read and Change Site Data";
    static constexpr std::string_view learnMoreTitle = "Learn More About Site Access";
    static constexpr std::string_view learnMorePage = "https://support.google.com/chrome?p=enable_extensions";

    bool cantAccess = false;
    std::string site;
    std::optional<Choice> current;
    std::set<Choice> enabled;

    // None for no dictionary, or one without a site that does not say "cantAccess".
    static std::optional<ExtensionSiteAccess> fromEngine(const Json* engine);
    std::string title() const { return std::string(cantAccess ? cantAccessTitle : submenuTitle); }
    static std::string title(Choice choice, std::string_view site);
    std::vector<Row> rows() const;
    bool operator==(const ExtensionSiteAccess&) const = default;
};

std::string_view rawValue(ExtensionSiteAccess::Choice);
std::optional<ExtensionSiteAccess::Choice> siteAccessChoiceFromRaw(std::string_view);

}  // namespace morvane
