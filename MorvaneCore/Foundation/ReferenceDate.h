#pragma once
#include <chrono>
#include <optional>

namespace morvane {

using Date = std::chrono::system_clock::time_point;

// The platform's default date coding: seconds since 2001-01-01 00:00:00 UTC as a double.
// The reference date is 978307200 seconds after the Unix epoch.
inline constexpr std::chrono::seconds referenceDateUnixOffset{978307200};

inline constexpr Date referenceDate() { return Date{std::chrono::duration_cast<Date::duration>(referenceDateUnixOffset)}; }

// Seconds since the reference date, negative before it.
double secondsSinceReferenceDate(Date date);

// The moment that many seconds after the reference date; rounds to the clock's tick.
// A non-finite or out-of-range value gives the reference date itself.
Date dateFromReferenceSeconds(double seconds);
// The same, or none for a moment the clock cannot hold (non-finite, or outside about
// 1677 to 2262): for readers that must not turn it into another date.
std::optional<Date> heldDateFromReferenceSeconds(double seconds);

// The platform's distant past (the start of year 1) lies before anything the clock can hold:
// the clock's earliest moment stands for it, and date texts write it as year 1.
inline constexpr Date distantPast() { return Date::min(); }

// `to` minus `from` in seconds; never overflows, even from the distant past.
double secondsBetween(Date from, Date to);

}  // namespace morvane
