// A shared boost arrives as a link or its JSON: any text reads or is refused, never throws. One
// that reads and has no problems writes a link that reads back the same, and its style text
// neither fetches nor closes its style sheet.
#include "MorvaneCore/Boosts/SharedBoost.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

void check(const SharedBoost& boost) {
    const auto problems = boost.problems();
    if (!problems.empty()) {
        FUZZ_CHECK(!boost.link());
        return;
    }
    FUZZ_CHECK(SharedBoost::isHost(boost.host));
    if (boost.css) {
        FUZZ_CHECK(!SharedBoost::fetchIssue(*boost.css));
        FUZZ_CHECK(boost.css->find('<') == std::string::npos);
    }
    auto link = boost.link();
    if (!link) return;  // text that is not UTF-8
    auto again = SharedBoost::fromLink(*link);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->payload() == boost.payload());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto fromJson = SharedBoost::fromJson(text)) check(*fromJson);
    if (auto fromLink = SharedBoost::fromLink(text)) check(*fromLink);
    if (auto fromLink = SharedBoost::fromLink(std::string(SharedBoost::linkPrefix) + std::string(text))) check(*fromLink);
    (void)SharedBoost::fetchIssue(text);
    (void)SharedBoost::isHost(text);
    return 0;
}
