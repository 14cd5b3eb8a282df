// What pages and the stored choices give the media code: the kept protected-media choices, a
// page's media report and now-playing answer, and the other engine's cookie answer. Each reads or
// is refused, never throws; choices write back as bytes that read the same, and a carried cookie
// is for the page's site and not yet expired.
#include <chrono>

#include "MorvaneCore/Media/MobileMedia.h"
#include "MorvaneCore/Media/NowPlayingMedia.h"
#include "MorvaneCore/Media/ProtectedMediaChoices.h"
#include "MorvaneCore/Media/ProtectedVideoHandoff.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto choices = ProtectedMediaChoices::read(text)) {
        auto again = ProtectedMediaChoices::read(choices->bytes());
        FUZZ_CHECK(again);
        FUZZ_CHECK(*again == *choices);
    }
    (void)MobileMedia::Report::decode(text);
    (void)NowPlayingMedia::parse(text);
    const auto now = std::chrono::system_clock::from_time_t(1'800'000'000);
    for (const auto& cookie : ProtectedVideoHandoff::cookies(text, "https://www.example.com/watch", now)) {
        FUZZ_CHECK(!cookie.name.empty());
        if (cookie.expires) FUZZ_CHECK(*cookie.expires > now);
        const std::string host = cookie.domain.starts_with('.') ? cookie.domain.substr(1) : cookie.domain;
        FUZZ_CHECK(host.ends_with("example.com"));
    }
    return 0;
}
