#pragma once
#include <memory>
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
    bool isSameDay(Date a, Date b) const { return day(b).contains(a); }

    const std::string& timeZone() const { return zone_; }

private:
    explicit Calendar(std::string zone) : zone_(std::move(zone)) {}
    std::string zone_;
};

}  // namespace morvane
