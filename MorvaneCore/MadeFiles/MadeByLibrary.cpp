/*
 * Turns chats into the library's list of made files, with one group for each chat that still has a
 * file after filtering. groups does the main pass: it drops what the filter rejects, builds an
 * item with its line of text and path for each file left, and titles the group through heading,
 * which gets its date words from day. count runs that same pass and adds up the items, so its
 * number agrees with what groups returns. Nothing is stored between calls; the time and calendar
 * are passed in, except in count, which reads the current ones.
 */
#include "MorvaneCore/MadeFiles/MadeByLibrary.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <fmt/format.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::string_view rawValue(MadeByFilter filter) {
    switch (filter) {
        case MadeByFilter::all: return "all";
        case MadeByFilter::docs: return "docs";
        case MadeByFilter::sheets: return "sheets";
        case MadeByFilter::decks: return "decks";
        case MadeByFilter::pages: return "pages";
        case MadeByFilter::files: return "files";
    }
    return "all";
}

// Searches allCases by rawValue, so a filter left out of that array could not be read back. An
// unknown name gives none.
std::optional<MadeByFilter> madeByFilterFromRaw(std::string_view raw) {
    for (auto filter : MadeByFilters::allCases)
        if (rawValue(filter) == raw) return filter;
    return std::nullopt;
}

std::string_view title(MadeByFilter filter) {
    switch (filter) {
        case MadeByFilter::all: return "All";
        case MadeByFilter::docs: return "Docs";
        case MadeByFilter::sheets: return "Sheets";
        case MadeByFilter::decks: return "Decks";
        case MadeByFilter::pages: return "Pages";
        case MadeByFilter::files: return "Files";
    }
    return "All";
}

// An absent kind equals no named kind, so a file that is no artifact passes only under all and
// files.
bool matches(MadeByFilter filter, std::optional<ArtifactKind> kind) {
    switch (filter) {
        case MadeByFilter::all: return true;
        case MadeByFilter::docs: return kind == ArtifactKind::doc;
        case MadeByFilter::sheets: return kind == ArtifactKind::sheet;
        case MadeByFilter::decks: return kind == ArtifactKind::deck;
        case MadeByFilter::pages: return kind == ArtifactKind::page;
        case MadeByFilter::files: return !kind.has_value();
    }
    return false;
}

namespace MadeByLibrary {

namespace {

// ICU takes time as a count of milliseconds held in a double; finer parts are cut off.
UDate udate(Date date) {
    return UDate(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

// Formats with an en_GB pattern in the calendar's time zone.
std::string formatted(const char16_t* pattern, Date date, const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_GB"), status);
    if (U_FAILURE(status)) return {};
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(calendar.timeZone().data(), int32_t(calendar.timeZone().size())))));
    // The formatter takes its own copy of the zone, so the one created above is still ours to
    // free, which the unique_ptr does.
    format.setTimeZone(*zone);
    icu::UnicodeString out;
    format.format(udate(date), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string day(Date date, Date now, const Calendar& calendar) {
    if (calendar.isSameDay(date, now)) return "Today";
    if (calendar.isSameDay(date, calendar.adding(-1, now))) return "Yesterday";
    // The years are compared as text in the calendar's zone, so the change comes at local New
    // Year. With now in January 2025, 20 December 2024 reads "20 Dec 2024", while 5 January 2025
    // reads "5 Jan".
    bool sameYear = formatted(u"yyyy", date, calendar) == formatted(u"yyyy", now, calendar);
    return formatted(sameYear ? u"d MMM" : u"d MMM yyyy", date, calendar);
}

}  // namespace

std::string heading(const std::optional<std::string>& title, Date date, Date now, const Calendar& calendar) {
    std::string name;
    // No title and a blank title are different cases: none means the kept files, while a title of
    // spaces alone becomes "NEW CHAT".
    if (!title) name = std::string(keptTitle);
    else {
        name = Text::trimmingWhitespaceAndNewlines(*title);
        if (name.empty()) name = "New chat";
    }
    return Text::uppercased(name + " \u00B7 " + day(date, now, calendar));
}

std::string line(const MadeFile& file) {
    // A download gets its format's short name even if its file name would make it an artifact.
    auto kind = file.isDownloaded() ? std::nullopt : ArtifactKinds::of(file.name);
    std::string word = kind ? std::string(title(*kind)) : std::string(shortName(file.format()));
    const MadeFileVersion* kept = file.kept();
    return fmt::format("{} \u00B7 v{}", word, kept ? kept->number : 1);
}

std::vector<MadeByGroup> groups(const std::vector<Chat>& chats, MadeByFilter filter, Date now, const Calendar& calendar) {
    struct Dated {
        Date date;
        MadeByGroup group;
    };
    std::vector<Dated> dated;
    for (const auto& chat : chats) {
        std::vector<MadeByItem> items;
        for (const auto& file : chat.files.visible()) {
            const MadeFileVersion* kept = file.kept();
            // The test for kept has to come before the item is built, because relativePath is
            // given *kept below.
            if (file.isDownloaded() || !kept || !matches(filter, file.artifactKind())) continue;
            items.push_back(MadeByItem{file.id, chat.id, file.name, ArtifactKinds::title(file.name), file.artifactKind(),
                                       file.format(), line(file), file.updatedAt(), file.relativePath(*kept)});
        }
        // Leaves out chats with nothing to show, and also guards the next step: on an empty list
        // max_element returns the end, which must not be dereferenced.
        if (items.empty()) continue;
        Date latest = std::max_element(items.begin(), items.end(), [](const auto& a, const auto& b) {
                          return a.updatedAt < b.updatedAt;
                      })->updatedAt;
        dated.push_back({latest, MadeByGroup{chat.id, heading(chat.title, latest, now, calendar), std::move(items)}});
    }
    // The sort is stable, so groups with equal dates stay in the order of chats.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.date > b.date; });
    std::vector<MadeByGroup> result;
    for (auto& d : dated) result.push_back(std::move(d.group));
    return result;
}

std::size_t count(const std::vector<Chat>& chats, MadeByFilter filter) {
    std::size_t n = 0;
    // The time only shapes headings and these are thrown away here, so it has no effect on the
    // number.
    for (const auto& group : groups(chats, filter, std::chrono::system_clock::now(), Calendar::current())) n += group.items.size();
    return n;
}

}  // namespace MadeByLibrary

}  // namespace morvane
