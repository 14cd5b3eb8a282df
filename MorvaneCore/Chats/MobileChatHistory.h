#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane::MobileChatHistory {

// Whether every word of the query occurs in the title, ignoring case and diacritics, in any
// order; a query with no words matches every title.
bool matches(std::string_view title, std::string_view query);

// "just now", "<m> min ago", "<h> h ago", "yesterday" or "<d> days ago"; a date after `now`
// is "just now".
std::string ago(Date date, Date now);

// A history row's second line: "Working[ in <tab>] · <status>" while the chat runs, otherwise
// "[<tab> · ]<time phrase>".
std::string subtitle(const std::optional<std::string>& tabTitle, Date updatedAt, Date now, bool running, std::string_view status);

}  // namespace morvane::MobileChatHistory
