#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Providers/JSONValue.h"

// The Mac's local messages tool: its definition, input check and step titles.
namespace morvane::MessagesTool {

inline constexpr std::string_view name = "messages";
inline constexpr std::array<std::string_view, 6> actions{"chats", "history", "search", "contacts", "wait_code", "send"};

const JSONValue& definition();
// Nothing when the call may run, else the sentence the model gets.
std::optional<std::string> validate(const JSONValue& input);
StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase);

}  // namespace morvane::MessagesTool
