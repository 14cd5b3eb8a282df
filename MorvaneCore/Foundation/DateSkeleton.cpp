#include "MorvaneCore/Foundation/DateSkeleton.h"

#include <chrono>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace morvane {

struct SkeletonFormat::Formatter {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

SkeletonFormat::SkeletonFormat(std::string_view skeleton, std::string_view localeID, std::string_view zoneID)
    : formatter_(std::make_unique<Formatter>()) {
    const icu::Locale locale(std::string(localeID).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return;
    const auto pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(std::string(skeleton)), status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return;
    format->adoptTimeZone(zoneID.empty() ? icu::TimeZone::createDefault()
                                         : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(zoneID))));
    formatter_->format = std::move(format);
}

SkeletonFormat::~SkeletonFormat() = default;

std::string SkeletonFormat::operator()(Date date) const {
    if (!formatter_->format) return {};
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString out;
    formatter_->format->format(static_cast<UDate>(millis), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string formatSkeleton(Date date, std::string_view skeleton, std::string_view localeID, std::string_view zoneID) {
    return SkeletonFormat(skeleton, localeID, zoneID)(date);
}

std::string uppercasedIn(std::string_view text, std::string_view localeID) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    u.toUpper(icu::Locale(std::string(localeID).c_str()));
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace morvane
