/*
 * Builds two display texts: the line telling when a chat's session began, and the rows of a made
 * file's version list. started chooses the day word itself, by calendar day first and by elapsed
 * seconds after that, and asks format for the clock time, weekday or date in the locale's own
 * pattern. versions stands apart and works from the file alone.
 */
#include "MorvaneCore/Agent/AgentSessionInfo.h"

#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace AgentSessionInfo {

namespace {

// A failure inside ICU comes back as an empty string, which started puts into its line as it is.
std::string format(Date date, const char* skeleton, const Calendar& calendar, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    const auto pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) return {};
    // The formatter takes ownership of the zone, so nothing deletes it here. Sharing the
    // calendar's zone keeps the printed time on the same day that isSameDay judges by.
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone())));
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString out;
    formatter.format(static_cast<UDate>(millis), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

}  // namespace

std::string started(Date start, Date now, const std::optional<std::string>& space, const Calendar& calendar, std::string_view localeID) {
    const icu::Locale locale = localeID.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(localeID).c_str());
    const std::string time = format(start, "jjmm", calendar, locale);
    std::string day;
    if (calendar.isSameDay(start, now))
        day = "today";
    else if (calendar.isSameDay(start, calendar.adding(-1, now)))
        day = "yesterday";
    else if (start <= now && secondsBetween(start, now) < 518400)
        day = format(start, "EEEE", calendar, locale);
    else
        day = format(start, "dMMM", calendar, locale);
    std::string line = "Started " + day + " at " + time;
    if (space && !Text::trimmingWhitespaceAndNewlines(*space).empty()) line += " \u00B7 " + *space;
    return line;
}

}  // namespace AgentSessionInfo

std::vector<FilesPageMenu::Version> FilesPageMenu::versions(const MadeFile& file) {
    std::vector<Version> rows;
    // Counts unusable versions too: two versions with one unusable still give one row.
    if (file.versions.size() <= 1) return rows;
    const MadeFileVersion* kept = file.kept();
    for (const auto& version : file.versions) {
        if (!version.isUsable()) continue;
        const bool current = kept && kept->number == version.number;
        // Being kept outranks being first, so a kept version 1 reads "Latest".
        std::string title = current ? "Latest" : version.number == 1 ? "First version" : "Version " + std::to_string(version.number);
        if (version.note) title += " \u00B7 " + *version.note;
        rows.push_back({version.number, std::move(title), current});
    }
    return rows;
}

}  // namespace morvane
