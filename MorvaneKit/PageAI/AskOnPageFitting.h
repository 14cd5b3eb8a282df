#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "MorvaneCore/PageAI/AskOnPagePrompt.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"

// The ask-on-page prompt fitted with a token counter that answers asynchronously (a model
// back end's count call): one count at a time, in the order the fit asks for them.
namespace morvane::AskOnPageFitting {

using Count = std::expected<long long, PlatformError>;
using Counter = std::function<Task<Count>(std::string instructions, std::string measured)>;
using Result = std::expected<std::optional<AskOnPagePrompt::Fitted>, PlatformError>;

// None inside when the question or limit is refused or nothing fits; the counter's error,
// unchanged, when it fails. Without a counter the UTF-8 bytes are counted.
Task<Result> fit(AskOnPagePrompt::Page page, std::string question, AskOnPage::History history, std::string language,
                 std::string currentDate, int inputLimit, Counter countTokens, bool estimatedTokenCount,
                 std::optional<AskOnPage::Form> form);

}  // namespace morvane::AskOnPageFitting
