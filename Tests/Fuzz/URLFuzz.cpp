// Addresses: one that reads, or resolves against a base, reads again from its own text to the
// same address; its parts and derived addresses read cleanly; percent-decoding undoes encoding.
#include "MorvaneCore/Foundation/URL.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

void checkAddress(const URL& url) {
    const auto again = URL::parse(url.absoluteString());
    FUZZ_CHECK(again.has_value() && *again == url);
    url.scheme();
    url.host();
    url.port();
    url.user();
    url.password();
    url.path();
    url.pathComponents();
    url.lastPathComponent();
    url.pathExtension();
    url.queryItems();
    url.fragment();
    for (const URL& derived : {url.appendingPathComponent("a b/c%"), url.deletingLastPathComponent(), url.removingFragment()})
        FUZZ_CHECK(URL::parse(derived.absoluteString()).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (auto url = URL::parse(text)) checkAddress(*url);
    static const URL base = *URL::parse("https://user:pw@example.com:8080/a/b/c?q=1#f");
    if (auto resolved = URL::parse(text, base)) {
        FUZZ_CHECK(resolved->scheme().has_value());
        checkAddress(*resolved);
    }
    if (auto decoded = percentDecode(text)) {
        for (const auto* set : {&PercentEncodeSet::unreserved(), &PercentEncodeSet::queryValueAllowed(), &PercentEncodeSet::pathAllowed()}) {
            const std::string encoded = percentEncode(*decoded, *set);
            FUZZ_CHECK(percentDecode(encoded) == decoded);
        }
    }
    return 0;
}
