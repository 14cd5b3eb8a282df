/*
 * Works out what a chat transcript shows: folds, buttons, elapsed time, the moving band and clock
 * times. The fold rules count lines through MobileLongText and compare them with its limits. The
 * results follow from the arguments alone, except in shortTime, which reads the system's locale
 * and zone and keeps a formatter per thread.
 */
#include "MorvaneCore/Chats/MacTranscriptRules.h"

#include <cmath>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "MorvaneCore/Chats/MobileLongText.h"

namespace morvane::MacTranscriptRules {

bool atBottom(double markerTop, double visibleHeight) { return markerTop - visibleHeight <= MobileLongText::followSlack; }

bool showsStatusLine(bool running, bool lastTurnHasRunningStep) { return running && !lastTurnHasRunningStep; }

double elapsed(Date startedAt, std::optional<Date> endedAt, Date now, bool live) {
    // Now wins while live even if an end is set; the end is read only when there is one.
    return secondsBetween(startedAt, live || !endedAt ? now : *endedAt);
}

AnswerFold answerFold(std::string_view answer, bool isLast, bool live, bool expanded) {
    // Returning before the count keeps a live answer open whatever expanded says.
    if (live) return {};
    const int n = MobileLongText::answerLines(answer);
    const bool may = n > (isLast ? MobileLongText::latestAnswerLimit : MobileLongText::olderAnswerLimit);
    return {may, may && !expanded};
}

MessageFold messageFold(std::string_view message, bool expanded) {
    const int n = MobileLongText::lines(message, MobileLongText::Kind::message);
    const bool may = n > MobileLongText::messageLimit;
    return {may, may && !expanded, n};
}

bool showsEdit(bool chatRuns, bool localAgent) { return !chatRuns && !localAgent; }

bool stopCardLive(bool isLast, bool running, bool settled) { return isLast && !running && !settled; }

// With a width of 200, t = 0 gives -40 and t = 0.8 gives 0.5 * 280 - 40 = 100, the middle.
double shineOffset(double t, double width) { return std::fmod(t, 1.6) / 1.6 * (width + 80) - 40; }

std::string shortTime(Date date, std::string_view localeID) {
    // Making a formatter costs far more than using one; each thread keeps the last one made.
    thread_local std::string madeFor = "\x01";
    thread_local std::unique_ptr<icu::DateFormat> format;
    if (madeFor != localeID || !format) {
        const icu::Locale locale = localeID.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(localeID).c_str());
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
        if (!format) return {};
        format->adoptTimeZone(icu::TimeZone::createDefault());
        // Recorded only once a formatter exists; after a failed creation the pointer is empty, so
        // the next call tries again.
        madeFor = std::string(localeID);
    }
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString out;
    format->format(static_cast<UDate>(millis), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

}  // namespace morvane::MacTranscriptRules
