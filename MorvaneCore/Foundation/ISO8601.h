#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane::ISO8601 {

// Dates as the platform's ISO 8601 coding writes them: UTC, whole seconds, "Z"
// ("2025-03-04T09:26:00Z"). A fraction of a second is dropped; distantPast() is written as
// the start of year 1.
std::string text(Date date);

// Reads exactly that form (no fraction, no offset, a real calendar date); none for anything
// else, and for a date the clock cannot hold (about 1677 to 2262) but the start of year 1,
// which reads as distantPast().
std::optional<Date> date(std::string_view text);

}  // namespace morvane::ISO8601
