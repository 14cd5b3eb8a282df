// The closed-tab archive file (archive.json): what reads writes back as a file that reads the
// same, dates included; no address read is longer than a writer keeps, and a bound on the
// written file keeps its newest entries.
#include <algorithm>

#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Tabs/StoredTabText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MacArchive archive = MacArchive::decode(fuzz::text(data, size));
    const auto written = archive.encoded();
    FUZZ_CHECK(written.has_value());
    const MacArchive again = MacArchive::decode(*written);
    FUZZ_CHECK(again == archive);
    FUZZ_CHECK(again.encoded() == written);
    std::size_t covered = 0;
    const std::size_t bound = written->size() / 2;
    const auto bounded = archive.encoded(bound, &covered);
    FUZZ_CHECK(bounded.has_value());
    FUZZ_CHECK(bounded->size() <= std::max<std::size_t>(bound, std::string_view("{\"tabs\":[]}").size()));
    const MacArchive newest = MacArchive::decode(*bounded);
    FUZZ_CHECK(newest.tabs.size() <= covered && covered <= archive.tabs.size());
    for (std::size_t i = 0; i < newest.tabs.size(); ++i) FUZZ_CHECK(newest.tabs[i] == archive.tabs[i]);
    for (const auto& tab : archive.tabs) {
        FUZZ_CHECK(tab.url.size() <= StoredTabText::maxAddressBytes && tab.title.size() <= StoredTabText::maxTitleBytes);
        const std::string date = isoDateText(tab.archivedAt);
        FUZZ_CHECK(isoDateFromText(date) == tab.archivedAt);
        tab.displayTitle();
    }
    archive.shown(archive.tabs.empty() ? std::string("a") : archive.tabs.front().title.substr(0, 3));
    return 0;
}
