// A linked page's markup read for an easel card: any bytes give a title, summary, picture and
// icon of the page's own text, the addresses web addresses.
#include "MorvaneCore/Easel/EaselLinkMetadata.h"
#include "MorvaneCore/Foundation/URL.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

bool isWebAddress(const std::optional<std::string>& address) {
    if (!address) return true;
    const auto url = URL::parse(*address);
    return url && (url->hasScheme("http") || url->hasScheme("https"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto metadata = EaselLinkMetadata::parse(fuzz::text(data, size), "https://page.example/dir/page.html");
    // Entities only shorten the text and white space only collapses; a byte that is not UTF-8
    // becomes a replacement character of three.
    FUZZ_CHECK(metadata.title.value_or("").size() <= 3 * size);
    FUZZ_CHECK(metadata.summary.value_or("").size() <= 3 * size);
    FUZZ_CHECK(isWebAddress(metadata.image));
    FUZZ_CHECK(isWebAddress(metadata.icon));
    return 0;
}
