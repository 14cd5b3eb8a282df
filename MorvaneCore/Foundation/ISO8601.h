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

// How an internet date-time may be written, beyond "2024-05-01T08:00:00Z" and "…+02:00".
struct InternetForm {
    bool fraction = false;       // a fraction of a second after the seconds: "…:00.250Z"
    bool lowerCase = false;      // "t" and "z" for "T" and "Z"
    bool compactOffset = false;  // "+0200" for "+02:00"
    bool distantPast = false;    // the start of year 1 in UTC reads as distantPast()
};

// An internet date-time: a real calendar date, "T", the time to the second, then "Z" or an
// offset of at most 23:59. None for anything else, and for a moment in UTC the clock cannot
// hold (about 1677 to 2262).
std::optional<Date> internetDateTime(std::string_view text, InternetForm form = {});

}  // namespace morvane::ISO8601
