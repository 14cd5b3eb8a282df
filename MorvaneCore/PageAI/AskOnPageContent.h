#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/PageAI/AskOnPagePrompt.h"

// The visible text of the page for a question about it: the page script evaluated over the
// DevTools protocol and the reading of its result.
namespace morvane::AskOnPageContent {

// The rules the page-text and quote scripts share: which elements count as visible text, where
// blocks begin and end, and the walk that visits them. Defines `askOnPageWalk` and its helpers.
extern const std::string_view visibleTextRules;
// An expression whose value is null or {url, title, text, contentType, truncated}.
const std::string& script();
bool supportsURL(std::string_view url);
// The page to ask about, from the JSON text of `Runtime.evaluate`'s result; none when the
// evaluation failed, the page moved on, is not HTML, is too large or has too little text.
std::optional<AskOnPagePrompt::Page> page(const std::optional<std::string>& evaluation, std::string_view expectedURL);

}  // namespace morvane::AskOnPageContent
