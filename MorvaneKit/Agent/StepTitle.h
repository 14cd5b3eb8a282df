#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The title and symbol of one tool step in the transcript.
struct StepTitle {
    enum class Phase { running, done, failed };
    std::string text;
    std::string icon;
    bool operator==(const StepTitle&) const = default;
};

namespace BrowserTools {

// The accessible name of an element ref, when the caller knows one.
using RefName = std::function<std::optional<std::string>(const std::string&)>;

StepTitle stepTitle(std::string_view name, const JSONValue& input, StepTitle::Phase phase, const RefName& refName);
// The title of a step held for the user's approval, which did not fail: an act is named by the
// action that waits, its place in the act's list (the last one when none is known); another
// tool keeps its failed title.
StepTitle heldStepTitle(std::string_view name, const JSONValue& input, std::optional<std::size_t> action,
                        const RefName& refName);
std::string humanLabel(std::string_view name, const JSONValue& input);
// All tool calls of a run in one line; `failed` marks, by position, the calls that failed, which
// count as failed steps and as nothing else. Attached files read count apart from page reads.
// `held` marks the calls Morvane held for the user's approval, which count as held steps only,
// and not at all once a later call that went through did again what they waited on.
std::string summary(const std::vector<std::pair<std::string, JSONValue>>& calls, const std::vector<bool>& failed = {},
                    const std::vector<bool>& held = {});

// " “text”", cut to `limit` characters with "…"; empty for an absent or empty text.
std::string quoted(const std::string* text, std::size_t limit);

}  // namespace BrowserTools

}  // namespace morvane
