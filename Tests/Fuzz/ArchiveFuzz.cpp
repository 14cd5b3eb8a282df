// The closed-tab archive file (archive.json): what reads writes back as a file that reads the
// same, dates included.
#include "MorvaneCore/Tabs/MacArchive.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MacArchive archive = MacArchive::decode(fuzz::text(data, size));
    const auto written = archive.encoded();
    FUZZ_CHECK(written.has_value());
    const MacArchive again = MacArchive::decode(*written);
    FUZZ_CHECK(again == archive);
    FUZZ_CHECK(again.encoded() == written);
    for (const auto& tab : archive.tabs) {
        const std::string date = isoDateText(tab.archivedAt);
        FUZZ_CHECK(isoDateFromText(date) == tab.archivedAt);
        tab.displayTitle();
    }
    archive.shown(archive.tabs.empty() ? std::string("a") : archive.tabs.front().title.substr(0, 3));
    return 0;
}
