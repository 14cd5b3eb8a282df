#pragma once
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

// The dates a live folder keeps inside the sidebar document, in the document's form: ISO 8601
// text to the second. Reading also takes the numbers (seconds since the reference date) that
// earlier writers stored, and the fractions and offsets a plug-in's script may send.
namespace morvane::LiveFolderDate {

Json written(Date date);
// Throws JsonDecodingError for any other value, and for a moment the clock cannot hold.
Date read(const Json& j);

// The member at `key` when it is present and not null.
std::optional<Date> readIfPresent(const Json& j, std::string_view key);

}  // namespace morvane::LiveFolderDate
