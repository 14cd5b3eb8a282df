#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Settings/MobilePadSettings.h"

namespace morvane {

// The choices of the clear-browsing-data dialog and the texts it shows.
struct MobileClearData {
    enum class Range { lastHour, today, allTime };

    Range range = Range::today;
    bool history = true;
    bool siteData = true;
    bool cache = true;
    bool agentChats = false;

    static std::string_view label(Range range);
    // None for all time.
    std::optional<Date> since(Date now, const Calendar& calendar) const;
    bool anything() const { return history || siteData || cache || agentChats; }
    std::string_view buttonTitle() const;
    std::string_view alertTitle() const;
    // `sites` is none when the number of sites is not known.
    std::string alertMessage(std::int64_t pages, std::optional<std::int64_t> sites, std::int64_t chats) const;
    // "a", "a and b", "a, b and c".
    static std::string list(const std::vector<std::string>& phrases);

    bool operator==(const MobileClearData&) const = default;
};
template <> struct RawNames<MobileClearData::Range> {
    static constexpr std::array<std::string_view, 3> names{"lastHour", "today", "allTime"};
};

namespace MobileHistoryRetention {
// The moment before which history is dropped; none when it is kept forever or the calendar
// cannot form the date.
std::optional<Date> cutoff(MobilePadSettings::HistoryKeep keep, Date now, const Calendar& calendar);
}

// The question asked before a space is deleted.
namespace MobileSpaceDelete {
std::string title(std::string_view name);
std::string message(std::int64_t tabs, std::int64_t folders);
std::string counts(std::int64_t tabs, std::int64_t folders);
}  // namespace MobileSpaceDelete

}  // namespace morvane
