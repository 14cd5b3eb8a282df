/*
 * Checks a plug-in manifest and moves it between JSON and its struct. Decoding settles that the
 * required members are present with the right type; the rules on their contents belong to
 * validate(), which the decoder does not call, so a caller has to run it on a freshly read
 * manifest. validate() relies on two local text checks and on LiveFolderSessionOrigin::make for
 * the origins.
 */
#include "MorvaneCore/LiveFolders/LiveFolderPluginManifest.h"

#include <string_view>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/LiveFolders/LiveFolderSessionOrigin.h"

namespace morvane {

namespace {

// Lower-case ASCII letters, digits, hyphens and dots, with no empty part around a dot:
// "com.example.issues-2" passes, while "Com.example", ".a" and "a..b" fail. The emptiness test
// comes first because front() and back() are undefined on an empty view.
bool validID(std::string_view id) {
    if (id.empty() || id.front() == '.' || id.back() == '.' || id.find("..") != std::string_view::npos) return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    return true;
}

bool validEntry(std::string_view entry) {
    if (!entry.ends_with(".js")) return false;
    // Rules out Windows separators, drive letters and URL schemes before the split at "/".
    if (entry.find('\\') != std::string_view::npos || entry.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    // "dist/main.js" gives the pieces "dist" and "main.js" and passes. A leading or doubled slash
    // gives an empty piece, so "/main.js" and "a//b.js" fail, and "../main.js" fails on its first
    // piece.
    while (true) {
        std::size_t slash = entry.find('/', start);
        std::string_view piece = entry.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::expected<void, LiveFolderPluginError> LiveFolderPluginManifest::validate() const {
    using Error = LiveFolderPluginError;
    if (!validID(id)) return std::unexpected(Error::invalidManifest("Invalid plugin ID"));
    // A name made up of whitespace alone counts as missing.
    if (Text::trimmingWhitespaceAndNewlines(name).empty() || version.empty())
        return std::unexpected(Error::invalidManifest("Plugin name and version are required"));
    // A manifest still at the struct's default of 0 fails here too.
    if (apiVersion != 1) return std::unexpected(Error::invalidManifest("Unsupported plugin API version"));
    if (!validEntry(entry)) return std::unexpected(Error::invalidManifest("Entry must be a relative JavaScript file path"));
    // The parsed origin is dropped and the text stays as written. A failure passes on make()'s own
    // error, not a manifest error.
    for (const auto& origin : sessionOrigins)
        if (auto made = LiveFolderSessionOrigin::make(origin); !made) return std::unexpected(made.error());
    return {};
}

void to_json(Json& j, const LiveFolderPluginManifest::Command& command) {
    j = Json{{"title", command.title}, {"description", command.description}, {"triggers", command.triggers}};
}

void from_json(const Json& j, LiveFolderPluginManifest::Command& command) {
    command.title = jsonRequire<std::string>(j, "title");
    command.description = jsonRequire<std::string>(j, "description");
    command.triggers = jsonRequire<std::vector<std::string>>(j, "triggers");
}

void to_json(Json& j, const LiveFolderPluginManifest& m) {
    j = Json{{"id", m.id},           {"name", m.name}, {"version", m.version}, {"apiVersion", m.apiVersion},
             {"entry", m.entry}, {"sessionOrigins", m.sessionOrigins}};
    jsonSetIfPresent(j, "legacySource", m.legacySource);
    jsonSetIfPresent(j, "sessionSetting", m.sessionSetting);
    jsonSetIfPresent(j, "legacyCommand", m.legacyCommand);
    jsonSetIfPresent(j, "command", m.command);
}

// Fields are filled in place, so a throw part-way leaves the earlier ones already changed.
void from_json(const Json& j, LiveFolderPluginManifest& m) {
    m.id = jsonRequire<std::string>(j, "id");
    m.name = jsonRequire<std::string>(j, "name");
    m.version = jsonRequire<std::string>(j, "version");
    m.apiVersion = jsonRequire<std::int64_t>(j, "apiVersion");
    m.entry = jsonRequire<std::string>(j, "entry");
    m.sessionOrigins = jsonRequire<std::vector<std::string>>(j, "sessionOrigins");
    m.legacySource = jsonRequireIfPresent<std::string>(j, "legacySource");
    m.sessionSetting = jsonRequireIfPresent<std::string>(j, "sessionSetting");
    m.legacyCommand = jsonRequireIfPresent<std::string>(j, "legacyCommand");
    m.command = jsonRequireIfPresent<LiveFolderPluginManifest::Command>(j, "command");
}

}  // namespace morvane
