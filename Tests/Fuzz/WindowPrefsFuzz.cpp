// The desktop edition's window and sidebar state: any text gives a record or none, and what is
// written back reads as the same record.
#include "MorvaneCore/Windows/WindowPrefs.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = parseJson(fuzz::text(data, size));
    if (!json) return 0;
    const auto prefs = WindowPrefs::decode(*json);
    if (!prefs) return 0;
    const std::string written = encodeJson(prefs->toJSON());
    const auto again = WindowPrefs::decode(*parseJson(written));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *prefs);
    FUZZ_CHECK(encodeJson(again->toJSON()) == written);
    const WindowPrefs kept = prefs->withoutIncognito();
    for (const auto& window : kept.windows) FUZZ_CHECK(!window.isIncognito);
    return 0;
}
