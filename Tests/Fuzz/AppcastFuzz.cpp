// The update feed: any bytes give the releases read before the first error, each with what a
// release needs, and builds compare the same both ways round.
#include "MorvaneCore/Updates/UpdateFeed.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AppcastParse parsed = parseAppcast(fuzz::text(data, size));
    if (parsed.error) FUZZ_CHECK(!parsed.error->empty());
    for (const AppcastRelease& release : parsed.releases) {
        FUZZ_CHECK(!release.isOlder(release.build));
        const int forth = compareNumerically(release.build, release.version), back = compareNumerically(release.version, release.build);
        FUZZ_CHECK((forth < 0) == (back > 0) && (forth == 0) == (back == 0));
        if (auto image = release.diskImageURL()) FUZZ_CHECK(image->ends_with(".dmg"));
    }
    return 0;
}
