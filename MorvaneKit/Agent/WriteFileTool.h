#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/MadeFiles/MadeFile.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::WriteFileTool {

inline constexpr std::string_view name = "write_file";
const JSONValue& definition();
std::optional<std::string> validate(const JSONValue& input);
StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase);
// What the model is told after a write; the tablet's wording, see BrowserTools::onMac.
std::string made(const MadeFileWrite& write);
std::string failed(const MadeFileWrite& write, std::string_view reason);

}  // namespace morvane::WriteFileTool
