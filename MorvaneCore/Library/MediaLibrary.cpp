/*
 * Judges by path alone which files count as pictures or videos, orders them, and works out the
 * geometry and wording of a preview. A list is made in two ways: shown filters, sorts and cuts a
 * complete vector, while Newest keeps a sorted, bounded one as files arrive through add. Both rest
 * on needleOf, nameHolds and before, so a change to any of these shifts both together. For the
 * preview, panel insets the page and media fits a picture into the rectangle that panel gives. The
 * present time, limits and hidden paths all come from the caller.
 */
#include "MorvaneCore/Library/MediaLibrary.h"

#include <cmath>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

std::string lastComponent(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string extensionOf(std::string_view path) {
    const std::string name = lastComponent(path);
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".png" gives "", while "a.tar.PNG"
    // gives "png".
    if (dot == std::string::npos || dot == 0) return "";
    return Text::lowercased(name.substr(dot + 1));
}

std::string needleOf(std::string_view query) { return Text::lowercased(Text::trimmingWhitespace(query)); }

// Newest first; at equal dates the lower path first.
bool before(const MediaLibrary::File& a, const MediaLibrary::File& b) {
    if (a.date != b.date) return a.date > b.date;
    return a.path < b.path;
}

bool nameHolds(const MediaLibrary::File& file, const std::string& needle) {
    return needle.empty() || Text::lowercased(file.name()).find(needle) != std::string::npos;
}

}  // namespace

std::string_view MediaLibrary::rawValue(Folder folder) {
    // Indexed by the enum's numeric value, so the order must match Folder; a new folder needs its
    // entry here and in title.
    constexpr std::string_view raw[] = {"documents", "desktop", "screenshots", "downloads"};
    return raw[static_cast<int>(folder)];
}

std::optional<MediaLibrary::Folder> MediaLibrary::folderFromRaw(std::string_view raw) {
    for (Folder f : allFolders)
        if (rawValue(f) == raw) return f;
    return std::nullopt;
}

std::string_view MediaLibrary::title(Folder folder) {
    constexpr std::string_view titles[] = {"Documents", "Desktop", "Screenshots", "Downloads"};
    return titles[static_cast<int>(folder)];
}

std::string MediaLibrary::File::name() const { return lastComponent(path); }

const std::set<std::string, std::less<>>& MediaLibrary::extensions() {
    // Built once, on first use. The entries must be lower case, because extensionOf lowercases
    // what it looks up.
    static const std::set<std::string, std::less<>> set = {"png",  "jpg", "jpeg", "gif",  "heic", "heif", "webp",
                                                           "tiff", "tif", "bmp",  "avif", "mov",  "mp4",  "m4v"};
    return set;
}

bool MediaLibrary::isMedia(std::string_view path) {
    return !lastComponent(path).starts_with('.') && extensions().contains(extensionOf(path));
}

bool MediaLibrary::isVideo(std::string_view path) {
    const std::string e = extensionOf(path);
    return e == "mov" || e == "mp4" || e == "m4v";
}

std::vector<MediaLibrary::File> MediaLibrary::shown(const std::vector<File>& files, std::string_view query,
                                                    const std::set<std::string, std::less<>>& hidden, long limit) {
    const std::string needle = needleOf(query);
    std::vector<File> kept;
    std::set<std::string, std::less<>> seen;
    // A path enters seen even when its name fails the query, and the first entry for a path
    // decides its date; later ones are dropped.
    for (const auto& file : files) {
        if (!isMedia(file.path) || hidden.contains(file.path) || !seen.insert(file.path).second) continue;
        if (nameHolds(file, needle)) kept.push_back(file);
    }
    std::stable_sort(kept.begin(), kept.end(), before);
    // Must come before the casts below: a negative limit turned into size_t would be huge and cut
    // nothing.
    if (limit <= 0) return {};
    if (kept.size() > static_cast<std::size_t>(limit)) kept.resize(static_cast<std::size_t>(limit));
    return kept;
}

std::vector<std::vector<MediaLibrary::File>> MediaLibrary::rows(const std::vector<File>& files) {
    std::vector<std::vector<File>> out;
    // Pairs files two to a row in their given order. The min stops the last slice at the end, so
    // five files give rows of 2, 2 and 1.
    for (std::size_t i = 0; i < files.size(); i += 2)
        out.push_back(std::vector<File>(files.begin() + i, files.begin() + std::min(i + 2, files.size())));
    return out;
}

MediaLibrary::EmptyState MediaLibrary::emptyState(std::size_t scanned, std::string_view query) {
    // The explaining text needs both an empty scan and a blank query; a query of spaces counts as
    // blank.
    if (scanned == 0 && Text::trimmingWhitespace(query).empty()) return {"Nothing here yet!", true};
    return {"No matches", false};
}

std::string MediaLibrary::title(Action action, bool video) {
    switch (action) {
        case Action::copy: return video ? "Copy Video" : "Copy Image";
        case Action::sendMessage: return "Send via iMessage";
        case Action::airDrop: return "AirDrop";
        case Action::showInFinder: return "Show in Finder";
        case Action::hide: return "Hide from Qor";
    }
    return "";
}

bool MediaLibrary::startsGroup(Action action) {
    return action == Action::sendMessage || action == Action::showInFinder || action == Action::hide;
}

MediaLibrary::Newest::Newest(std::string_view query, std::set<std::string, std::less<>> hiddenPaths, long most)
    : needle(needleOf(query)), hidden(std::move(hiddenPaths)), limit(most) {}

bool MediaLibrary::Newest::wants(std::string_view path) const {
    // The File is a throwaway without a real date, since nameHolds reads only its path. The limit
    // plays no part here; add applies it.
    return isMedia(path) && !hidden.contains(path) && nameHolds(File{std::string(path), {}}, needle);
}

// Keeps files sorted by before and no longer than limit. It doesn't filter, so callers ask wants
// first. With limit 2 and dates 9 and 7 held, 5 is turned away at once, while 8 goes between them
// and 7 drops off.
void MediaLibrary::Newest::add(const File& file) {
    if (limit <= 0) return;
    // back() is valid here: limit is at least 1, so a full vector isn't empty.
    if (files.size() >= static_cast<std::size_t>(limit) && !before(file, files.back())) return;
    auto place = std::lower_bound(files.begin(), files.end(), file, before);
    // An entry with the same date and path sits exactly at the lower bound, so one look finds the
    // repeat.
    if (place != files.end() && place->path == file.path) return;
    files.insert(place, file);
    if (files.size() > static_cast<std::size_t>(limit)) files.pop_back();
}

MediaPreview::Rect MediaPreview::panel(Rect r) {
    // The insets are fractions of the page, rounded to whole units: a page of 1728 by 1084 gets
    // 199 and 133, leaving a panel of 1330 by 818.
    const double dx = std::round(r.width * sideInset), dy = std::round(r.height * topInset);
    return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

MediaPreview::Rect MediaPreview::media(double pw, double ph, Rect p) {
    const Rect area{p.x + mediaInset, p.y + mediaInset, p.width - 2 * mediaInset, p.height - mediaInset - headerHeight - mediaInset};
    // Written as a negation so that a NaN size also falls back to the whole area.
    if (!(pw > 0 && ph > 0 && area.width > 0 && area.height > 0)) return area;
    // The smaller ratio fits both sides, and it may exceed 1, which enlarges small pictures. In an
    // area of 1300 by 742, a 2600 by 1000 picture scales by 0.5 to 1300 by 500 and is centred 121
    // down.
    const double scale = std::min(area.height / ph, area.width / pw);
    const double w = std::round(pw * scale), h = std::round(ph * scale);
    return {std::round(area.x + (area.width - w) / 2), std::round(area.y + (area.height - h) / 2), w, h};
}

std::optional<long> MediaPreview::step(long index, long by, long count) {
    // Stops at both ends instead of wrapping round; a count of 0 leaves no valid index.
    const long next = index + by;
    if (next >= 0 && next < count) return next;
    return std::nullopt;
}

std::string MediaPreview::age(MediaLibrary::Date date, MediaLibrary::Date now, std::string_view locale) {
    const double seconds = std::chrono::duration<double>(now - date).count();
    // Also catches dates later than now, whose difference is negative.
    if (seconds < 60) return "Just now";
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(std::string(locale).c_str()), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return "Just now";
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Largest unit first, because the loop takes the first one that fits. Months are 30 days and
    // years 365, so 364 days read as 12 months.
    constexpr Unit units[] = {{365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
                              {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
                              {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE}};
    for (const auto& u : units) {
        if (seconds < u.seconds) continue;
        icu::UnicodeString text;
        // A negative amount means the past to ICU. Flooring before the sign change counts
        // completed units only: 119 seconds is one minute.
        formatter.formatNumeric(-std::floor(seconds / u.seconds), u.unit, text, status);
        if (U_FAILURE(status)) break;
        std::string out;
        text.toUTF8String(out);
        return out;
    }
    return "Just now";
}

}  // namespace morvane
