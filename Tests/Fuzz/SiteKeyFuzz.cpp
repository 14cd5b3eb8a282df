// Site keys: the key of a key is that key, it never starts with "www.", and the key of a host
// does not depend on the host's case.
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view host = fuzz::text(data, size);
    const std::string key = siteKey(host);
    FUZZ_CHECK(siteKey(key) == key);
    FUZZ_CHECK(!key.starts_with("www."));
    FUZZ_CHECK(siteKey(Text::lowercased(host)) == key);
    const std::string_view shown = withoutLeadingWWW(host);
    FUZZ_CHECK(shown.size() + 4 == host.size() || shown.size() == host.size());
    return 0;
}
