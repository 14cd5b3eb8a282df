#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <array>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Search/NewDocumentApp.h"

namespace morvane {

struct AppSettings;

// The command bar's command that opens a blank document in the profile's document app.
namespace NewDocumentCommand {

inline constexpr std::string_view commandID = "newDocument";
inline constexpr std::array<NewDocumentApp, 4> allCases{NewDocumentApp::confluencePage, NewDocumentApp::googleDoc,
                                                        NewDocumentApp::notionPage, NewDocumentApp::wordDoc};

std::string_view name(NewDocumentApp app);
// "New " and the app's name.
std::string commandName(NewDocumentApp app);
// The address that makes a new blank document.
std::string_view url(NewDocumentApp app);
// Extra words the command is found by, the shared ones first.
const std::vector<std::string>& triggers(NewDocumentApp app);
// "Default" for the default profile (none), else the identifier's upper-case text.
std::string key(const std::optional<UUID>& profile);
// The app whose command the bar offers: none in a private window.
std::optional<NewDocumentApp> offered(const AppSettings& settings, const std::optional<UUID>& profile, bool incognito);

}  // namespace NewDocumentCommand

}  // namespace morvane
