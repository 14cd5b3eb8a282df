/*
 * Keeps the fixed words of each library page in one table and decides which pages are offered. The
 * accessors index the table by the page's enum value, fromRaw searches it the other way, and shown
 * replaces a page that is not offered.
 */
#include "MorvaneCore/Library/LibraryPage.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {
struct PageRow {
    LibraryPage page;
    std::string_view raw, title, symbol, prompt;
};
// Rows must stay in the enum's order, since row() uses the page's value as the index without
// checking it.
constexpr PageRow pageRows[] = {
    {LibraryPage::media, "media", "Media", "photo.on.rectangle", "Search Media…"},
    {LibraryPage::downloads, "downloads", "Downloads", "arrow.down.circle", "Search Downloads…"},
    {LibraryPage::easels, "easels", "Easels", "pencil.and.scribble", "Search Easels…"},
    {LibraryPage::spaces, "spaces", "Spaces", "square.on.square", "Search Archive…"},
    {LibraryPage::boosts, "boosts", "Boosts", "paintbrush.pointed", "Search Boosts…"},
    {LibraryPage::archive, "archive", "Archived Tabs", "archivebox", "Search Archive…"},
};
const PageRow& row(LibraryPage page) { return pageRows[static_cast<int>(page)]; }

}  // namespace

std::string_view LibraryPages::rawValue(LibraryPage page) { return row(page).raw; }
std::string_view LibraryPages::title(LibraryPage page) { return row(page).title; }
std::string_view LibraryPages::symbol(LibraryPage page) { return row(page).symbol; }
std::string_view LibraryPages::searchPrompt(LibraryPage page) { return row(page).prompt; }

std::optional<LibraryPage> LibraryPages::fromRaw(std::string_view raw) {
    // The match is exact, case included.
    for (const auto& r : pageRows)
        if (r.raw == raw) return r.page;
    return std::nullopt;
}

std::vector<LibraryPage> LibraryPages::offered(bool incognito) {
    if (incognito) return {LibraryPage::media, LibraryPage::downloads, LibraryPage::easels};
    return {std::begin(all), std::end(all)};
}

LibraryPage LibraryPages::shown(LibraryPage page, bool incognito) {
    const auto pages = offered(incognito);
    // Downloads is in both lists, so the fallback is itself an offered page: boosts becomes
    // downloads in incognito.
    return std::find(pages.begin(), pages.end(), page) != pages.end() ? page : LibraryPage::downloads;
}

}  // namespace morvane
