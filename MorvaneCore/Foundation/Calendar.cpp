#include "MorvaneCore/Foundation/Calendar.h"

#include <cmath>
#include <memory>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace morvane {

namespace {

double millis(Date date) {
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

Date fromMillis(double ms) {
    using namespace std::chrono;
    constexpr double limit = double(duration_cast<milliseconds>(Date::duration::max()).count());
    if (!(ms > -limit)) return Date::min();
    if (!(ms < limit)) return Date::max();
    return Date{duration_cast<Date::duration>(milliseconds{static_cast<std::int64_t>(std::floor(ms))})};
}

std::unique_ptr<icu::Calendar> make(const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* tz = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
    auto calendar = std::make_unique<icu::GregorianCalendar>(tz, status);  // adopts the zone
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

}  // namespace

Calendar Calendar::current() {
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    tz->getID(id);
    std::string zone;
    id.toUTF8String(zone);
    return Calendar(zone);
}

Calendar Calendar::inTimeZone(std::string_view zone) { return Calendar(std::string(zone)); }

Calendar::Day Calendar::day(Date date) const {
    auto calendar = make(zone_);
    if (!calendar) return {date, date};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    double start = calendar->getTime(status);
    calendar->add(UCAL_DATE, 1, status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    double end = calendar->getTime(status);
    if (U_FAILURE(status)) return {date, date};
    return {fromMillis(start), fromMillis(end)};
}

Date Calendar::adding(int days, Date date) const {
    auto calendar = make(zone_);
    if (!calendar) return date;
    UErrorCode status = U_ZERO_ERROR;
    double ms = millis(date);
    calendar->setTime(ms, status);
    calendar->add(UCAL_DATE, days, status);
    if (U_FAILURE(status)) return date;
    // Keep what lies below a millisecond.
    return fromMillis(calendar->getTime(status)) + (date - fromMillis(ms));
}

namespace {

std::optional<Date> addingField(const std::string& zone, UCalendarDateFields field, int amount, Date date) {
    auto calendar = make(zone);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double ms = millis(date);
    calendar->setTime(ms, status);
    calendar->add(field, amount, status);
    const double result = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromMillis(result) + (date - fromMillis(ms));
}

}  // namespace

std::optional<Date> Calendar::addingMonths(int months, Date date) const { return addingField(zone_, UCAL_MONTH, months, date); }

std::optional<Date> Calendar::addingYears(int years, Date date) const { return addingField(zone_, UCAL_YEAR, years, date); }

Calendar::Components Calendar::components(Date date) const {
    auto calendar = make(zone_);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis(date), status);
    Components c{calendar->get(UCAL_EXTENDED_YEAR, status), calendar->get(UCAL_MONTH, status) + 1, calendar->get(UCAL_DATE, status)};
    if (U_FAILURE(status)) return {};
    return c;
}

}  // namespace morvane
