// What the program's own scripts bring back from a page, and what a model answers to the tab
// and title tidiers: the page and its model choose these texts. Each reads to something within
// its bounds or to nothing, and never throws.
#include <string>

#include "MorvaneCore/Boosts/BoostPicker.h"
#include "MorvaneCore/Boosts/BoostZap.h"
#include "MorvaneCore/CommandBar/InstantLinks.h"
#include "MorvaneCore/PageAI/AskOnPageContent.h"
#include "MorvaneCore/PageAI/TidyTabs.h"
#include "MorvaneCore/PageAI/TidyTitles.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::text(data, size));

    for (const std::int64_t limit : {std::int64_t{0}, std::int64_t{3}}) {
        const auto results = InstantLinks::results(input, limit);
        FUZZ_CHECK(static_cast<std::int64_t>(results.links.size()) <= limit);
        for (const auto& link : results.links) FUZZ_CHECK(link.hasScheme("http") || link.hasScheme("https"));
    }

    for (const auto& selector : BoostZap::parseTaken(input)) FUZZ_CHECK(BoostZap::isPlainSelector(selector));
    if (const auto pick = BoostPicker::parse(input)) pick->hasRelated();

    AskOnPageContent::page(input, "https://example.com/");

    if (const auto assignments = TidyTabs::assignments(input)) {
        const auto proposals = TidyTabs::proposals(*assignments);
        TidyTabs::plan(proposals, 8, {});
        TidyTabs::namesEachTab(proposals);
    }
    TidyTitles::decodeAnswer(input);
    return 0;
}
