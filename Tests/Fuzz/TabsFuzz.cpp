// The window's tab list file (tabs.json), with the pages' records in its tab objects and in its
// list of archived tabs, and the tablet's tab document: what reads writes back as a file that
// reads the same, and no address read is longer than a writer keeps.
#include <set>

#include "MorvaneCore/Page/PageHistory.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tabs/MobileTabs.h"
#include "MorvaneCore/Tabs/StoredTabText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

void tabletDocument(std::string_view text) {
    const auto document = MobileTabsDocument::decode(text);
    if (!document) {
        FUZZ_CHECK(!document.error().empty());
        return;
    }
    const std::string written = document->encode();
    const auto again = MobileTabsDocument::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *document);
    FUZZ_CHECK(again->encode() == written);
    document->forDisk();
    document->suggestedTabs();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tabletDocument(fuzz::text(data, size));
    // The pages' records kept in the tab objects: each within its bound, and written back alike.
    for (const auto& [id, history] : decodeTabHistories(fuzz::text(data, size))) {
        FUZZ_CHECK(history.state.size() <= PageHistory::maxStateBytes);
        auto again = decodePageHistory(encodePageHistory(history));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(*again == history);
    }
    auto tabs = MacTabs::decode(fuzz::text(data, size));
    if (!tabs) {
        FUZZ_CHECK(!tabs.error().empty());
        return 0;
    }
    const std::string written = tabs->encoded();
    auto again = MacTabs::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *tabs);
    FUZZ_CHECK(again->encoded() == written);
    if (auto selected = tabs->selected()) FUZZ_CHECK(tabs->find(*selected) != nullptr);
    for (const auto& tab : tabs->all()) {
        FUZZ_CHECK(tab.url.size() <= StoredTabText::maxAddressBytes && tab.title.size() <= StoredTabText::maxTitleBytes);
        FUZZ_CHECK(tabs->tab(MacTabs::handle(tab.id)).has_value());
        tab.displayTitle();
        tabs->fileTab(tab.id);
    }
    tabs->agentSummary(std::nullopt, {});
    return 0;
}
