/*
 * Declares an agent tool's definition, input check and step title; its name is
 * MobilePageScripts::toolName itself, so a rename there carries over to users of this constant.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Page/MobilePageScripts.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::RunScriptTool {

inline constexpr std::string_view name = MobilePageScripts::toolName;

const JSONValue& definition();
std::optional<std::string> validate(const JSONValue& input);
StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase, const std::optional<std::string>& site);

}  // namespace morvane::RunScriptTool
