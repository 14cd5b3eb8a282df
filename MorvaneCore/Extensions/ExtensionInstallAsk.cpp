/*
 * Turns an engine prompt about an extension into a checked ask, and an ask into the texts of a
 * dialog. fromBridge reads the JSON, takes tells whether the ask suits the program's own dialog,
 * and of fills in the words. of looks at neither kind nor extras, so takes has to be consulted
 * first, or extra lines would go unshown.
 */
#include "MorvaneCore/Extensions/ExtensionInstallAsk.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// Searched in both directions, so a kind needs a row here and names must be unique; a kind without
// a row would be written as "other".
constexpr std::pair<ExtensionInstallAsk::Kind, std::string_view> kindNames[] = {
    {ExtensionInstallAsk::Kind::install, "install"},   {ExtensionInstallAsk::Kind::reEnable, "reEnable"},
    {ExtensionInstallAsk::Kind::permissions, "permissions"}, {ExtensionInstallAsk::Kind::external, "external"},
    {ExtensionInstallAsk::Kind::remote, "remote"},     {ExtensionInstallAsk::Kind::repair, "repair"},
    {ExtensionInstallAsk::Kind::request, "request"},   {ExtensionInstallAsk::Kind::other, "other"},
};

// One item that is not a string voids the whole list, while an empty array is a valid empty list,
// distinct from none.
std::optional<std::vector<std::string>> strings(const Json& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<std::string> items;
    for (const auto& item : list) {
        if (!item.is_string()) return std::nullopt;
        items.push_back(item.get<std::string>());
    }
    return items;
}

}  // namespace

std::string_view rawValue(ExtensionInstallAsk::Kind kind) {
    for (const auto& [k, name] : kindNames)
        if (k == kind) return name;
    return "other";
}

std::optional<ExtensionInstallAsk::Kind> installAskKindFromRaw(std::string_view raw) {
    for (const auto& [k, name] : kindNames)
        if (name == raw) return k;
    return std::nullopt;
}

std::optional<ExtensionInstallAsk> ExtensionInstallAsk::fromBridge(const Json& prompt) {
    if (!prompt.is_object()) return std::nullopt;
    auto name = jsonOptional<std::string>(prompt, "name");
    // Trimming only tests for blankness; the stored name keeps its surrounding spaces.
    if (!name || Text::trimmingWhitespaceAndNewlines(*name).empty()) return std::nullopt;
    ExtensionInstallAsk ask{Kind::other, *name, {}, {}};
    if (const Json* permissions = jsonMember(prompt, "permissions")) {
        if (!permissions->is_array()) return std::nullopt;
        for (const auto& object : *permissions) {
            auto line = jsonOptional<std::string>(object, "line");
            // A permission without a readable line refuses the whole prompt instead of being left
            // out, so the ask never lists fewer permissions than were sent.
            if (!line || line->empty()) return std::nullopt;
            Permission permission{*line, {}};
            if (const Json* details = jsonMember(object, "details")) {
                auto list = strings(*details);
                if (!list) return std::nullopt;
                for (auto detail : *list) {
                    // The bullet takes three bytes in UTF-8, hence substr(3): "• Read history"
                    // becomes "Read history". A bullet alone becomes empty and is dropped below.
                    if (detail.starts_with("\u2022")) detail = Text::trimmingWhitespace(detail.substr(3));
                    if (!detail.empty()) permission.details.push_back(std::move(detail));
                }
            }
            ask.permissions.push_back(std::move(permission));
        }
    }
    if (const Json* extras = jsonMember(prompt, "extras")) {
        auto list = strings(*extras);
        if (!list) return std::nullopt;
        ask.extras = std::move(*list);
    }
    // An absent or unknown type does not refuse the prompt; the kind is then other, which takes
    // turns down.
    if (auto type = jsonOptional<std::string>(prompt, "type"))
        ask.kind = installAskKindFromRaw(*type).value_or(Kind::other);
    return ask;
}

bool ExtensionInstallDialogText::takes(const ExtensionInstallAsk& ask) {
    return ask.kind == ExtensionInstallAsk::Kind::install && ask.extras.empty();
}

ExtensionInstallDialogText ExtensionInstallDialogText::of(const ExtensionInstallAsk& ask) {
    ExtensionInstallDialogText text{"Add the \u201C" + ask.name + "\u201D extension to Qor?", std::nullopt, std::nullopt, ask.permissions};
    // Exactly one of message and heading is set, depending on whether there are lines to list.
    if (ask.permissions.empty()) text.message = std::string(noPermissions);
    else text.heading = std::string(permissionsHeading);
    return text;
}

}  // namespace morvane
