#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/MadeFiles/MadeFile.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::WriteSheetTool {

inline constexpr std::string_view name = "write_sheet";
const JSONValue& definition();
std::optional<std::string> validate(const JSONValue& input);
StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase);
// A cell's value as text: TRUE/FALSE, whole numbers below 10^15 as digits, null/arrays/objects empty.
std::string cellText(const JSONValue& value);
std::vector<std::vector<std::string>> rows(const JSONValue& input);
// In sheet order: by row, then column; unreadable references first.
std::vector<std::pair<std::string, std::string>> cells(const JSONValue& input);
std::string made(const MadeFileWrite& write, std::int64_t size, std::string_view summary);

}  // namespace morvane::WriteSheetTool
