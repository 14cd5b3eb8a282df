// What other browsers and the engine hand over: a profile's preferences, a navigation list,
// stored space records, the imported-browser list, history rows, download records, and the
// file names and addresses inside them.
#include <set>

#include "MorvaneCore/Downloads/DownloadFileName.h"
#include "MorvaneCore/Downloads/DownloadList.h"
#include "MorvaneCore/Downloads/MobileDownloads.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/History/BackForwardMenu.h"
#include "MorvaneCore/History/ChromiumHistorySearch.h"
#include "MorvaneCore/Import/ImportProfileMap.h"
#include "MorvaneCore/Import/ImportReport.h"
#include "MorvaneCore/Import/ImportSources.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Spaces/ZodSpaceIcon.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

// The same bytes go through every reader in turn, first as raw text, then as JSON if they parse,
// then as a file name or address if short. A reader that refuses the input doesn't end the run, so
// the later ones still see it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);

    if (auto engine = ProfileSearchEngine::engine(text))
        FUZZ_CHECK(!engine->name.empty() && !engine->keyword.empty() && !engine->url.empty());
    for (auto direction : {BackForwardMenu::Direction::back, BackForwardMenu::Direction::forward}) {
        auto rows = BackForwardMenu::rows(text, direction);
        FUZZ_CHECK(rows.size() <= BackForwardMenu::maxRows);
        for (const auto& row : rows) FUZZ_CHECK(row.entryID >= 0 && !row.url.empty());
        // The guard also makes `rows.front()` valid. A direction that lists rows must yield a
        // page, while a lookup by entry ID may yield none.
        if (!rows.empty()) {
            FUZZ_CHECK(BackForwardMenu::newTabPage(text, direction).has_value());
            if (auto picked = BackForwardMenu::newTabPage(text, rows.front().entryID)) FUZZ_CHECK(!picked->url.empty());
        }
    }

    if (auto json = parseJson(text)) {
        // The folder name must stay a single path component: "Profile 2" passes, "Profile 1/../x"
        // does not.
        if (auto folder = ImportProfileMap::zodProfileFolder(&*json))
            FUZZ_CHECK(folder->starts_with("Profile ") && folder->find('/') == std::string::npos && folder->find("..") == std::string::npos);
        // The predicate accepts names of even length, so the input itself decides the answer:
        // "star" is accepted, "globe" refused.
        const auto icon = ZodSpaceIcon::icon(&*json, [](const std::string& name) { return name.size() % 2 == 0; });
        FUZZ_CHECK(icon.kind != SpaceIcon::Kind::emoji || !icon.value.empty());
        FUZZ_CHECK(icon.kind != SpaceIcon::Kind::symbol || !icon.value.empty());
        if (auto page = ChromiumHistorySearch::Page::fromRow(*json)) FUZZ_CHECK(!page->url.empty());
        if (auto browsers = jsonDecode<ImportedBrowsers>(*json)) {
            // A set drops repeats, so equal sizes mean no ID occurs twice; a, b, a would give 2
            // against 3.
            FUZZ_CHECK(std::set<std::string>(browsers->ids.begin(), browsers->ids.end()).size() == browsers->ids.size());
            FUZZ_CHECK(jsonDecode<ImportedBrowsers>(Json(*browsers)) == browsers);
        }
        // A decoded entry is never incognito. Its written form only has to decode again; unlike
        // the browser list above, the values are not compared.
        if (auto entry = jsonDecode<DownloadList::Entry>(*json)) FUZZ_CHECK(!entry->incognito && jsonDecode<DownloadList::Entry>(Json(*entry)));
        if (auto downloads = jsonDecode<MobileDownloads>(*json)) FUZZ_CHECK(jsonDecode<MobileDownloads>(Json(*downloads)).has_value());
    }

    if (size < 1024) {
        const std::string name = DownloadFileName::sanitized(text);
        // Barring a leading dot also rules out "." and ".." as names.
        FUZZ_CHECK(!name.empty() && name.find_first_of("/:") == std::string::npos && !name.starts_with('.'));
        // A saved name is UTF-8 whatever was suggested, and reaches its folder's path unescaped.
        FUZZ_CHECK(OfficeText::isValidUTF8(name));
        FUZZ_CHECK(name.size() <= DownloadFileName::maxNameBytes);
        // The predicate reports no candidate as taken, so `unique` must add nothing to the
        // sanitized name.
        FUZZ_CHECK(DownloadFileName::unique(text, URL::fileURL("/d", true), [](const std::string&) { return false; }).path() ==
                   "/d/" + name);
        const std::string phone = MobileDownloads::safeName(text);
        FUZZ_CHECK(!phone.empty() && phone.find_first_of("/:") == std::string::npos && !phone.starts_with('.'));
        // An address may be neither kept nor left out, but never both. One that is not kept must
        // be one that opens at restore.
        FUZZ_CHECK(!(ImportedAddress::keeps(text) && ImportedAddress::leftOut(text)));
        if (!ImportedAddress::opensAtRestore(text)) FUZZ_CHECK(ImportedAddress::keeps(text));
        BackForwardMenu::displayURL(text);
    }
    return 0;
}
