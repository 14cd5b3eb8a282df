#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Tasks/MobileAgentSidebar.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::SidebarTool {

inline constexpr std::string_view name = "sidebar";
inline constexpr std::array<std::string_view, 15> actions{
    "list",    "create_folder", "rename_folder", "move",  "pin",          "unpin",       "favorite",     "unfavorite",
    "archive", "group",         "split",         "unsplit", "switch_space", "create_space", "move_to_space"};

const JSONValue& definition();
std::optional<std::string> validate(const JSONValue& input);
std::optional<MobileAgentSidebar::Request> request(const JSONValue& input);
StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase, const BrowserTools::RefName& refName);

// The string elements of `ids`, in order.
std::vector<std::string> ids(const JSONValue& input);
// A string member that holds more than spaces and tabs, as written.
std::optional<std::string> text(const JSONValue& input, std::string_view key);

}  // namespace morvane::SidebarTool
