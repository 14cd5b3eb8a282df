// An application bundle's Info.plist, XML or binary: any bytes give a dictionary's texts or the
// reader's error, and a binary list's texts are bounded by its own size however often its
// objects are named.
#include "MorvaneCore/Updates/InstalledBundle.h"
#include "MorvaneCore/Updates/PropertyList.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto texts = PropertyList::dictionaryTexts(bytes);
    if (!texts) {
        FUZZ_CHECK(texts.error() == "The file is not a property list." || texts.error() == "The property list does not hold a dictionary.");
        FUZZ_CHECK(!InstalledBundle::Version::of(bytes));
        return 0;
    }
    std::size_t total = 0;
    for (const auto& [key, value] : *texts) total += key.size() + (value ? value->size() : 0);
    if (bytes.starts_with("bplist00")) FUZZ_CHECK(total <= 4 * size);
    if (const auto version = InstalledBundle::Version::of(bytes)) {
        FUZZ_CHECK(texts->contains("CFBundleShortVersionString") && texts->contains("CFBundleVersion"));
    }
    return 0;
}
