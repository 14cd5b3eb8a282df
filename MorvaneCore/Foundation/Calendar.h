#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// The Gregorian calendar in one time zone, for counting days as people do.
class Calendar {
public:
    // The system's time zone.
    static Calendar current();
    // An IANA zone such as "Europe/Berlin"; an unknown name counts as UTC.
    static Calendar inTimeZone(std::string_view zone);

    // The day that holds `date`: its first moment and the first moment of the next day.
    struct Day {
        Date start, end;
        bool contains(Date date) const { return start <= date && date < end; }
    };
    Day day(Date date) const;
    // The same time of day `days` days later (earlier when negative), as the calendar counts.
    Date adding(int days, Date date) const;
    // The same day and time `months` months later (earlier when negative), held to the last
    // day of a shorter month (31 March less one month is the end of February); none when the
    // calendar cannot form the date.
    std::optional<Date> addingMonths(int months, Date date) const;
    std::optional<Date> addingYears(int years, Date date) const;

    struct Components {
        int year = 0, month = 0, day = 0;
        bool operator==(const Components&) const = default;
    };
    // Year, month (1-12) and day of the month as this calendar's time zone sees the moment.
    Components components(Date date) const;
    bool isSameDay(Date a, Date b) const { return day(b).contains(a); }

    const std::string& timeZone() const { return zone_; }

private:
    explicit Calendar(std::string zone) : zone_(std::move(zone)) {}
    std::string zone_;
};

}  // namespace morvane
