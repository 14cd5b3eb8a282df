// The settings file (pad-settings.json): what reads writes back as a file that reads the same.
#include "MorvaneCore/Settings/MobilePadSettings.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto settings = MobilePadSettings::decode(fuzz::text(data, size));
    if (!settings) {
        FUZZ_CHECK(!settings.error().empty());
        return 0;
    }
    const std::string written = settings->toJSON().dump();
    auto again = MobilePadSettings::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *settings);
    MobilePadSettings::percent(settings->pageZoom);
    MobilePadSettings::labelArchiveAfter(settings->archiveAfter);
    return 0;
}
