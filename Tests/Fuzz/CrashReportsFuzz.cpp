// A crash file the system wrote, as the program finds it: any bytes give the report to send or
// none, never a crash. What is sent is within the size bound, reads as JSON, and names no home.
#include "MorvaneCore/Diagnostics/CrashReports.h"
#include "MorvaneCore/Diagnostics/DiagnosticsRedaction.h"
#include "MorvaneCore/Foundation/Json.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    static const UUID id = *UUID::fromString("6B1E3B2C-0C55-4E7A-9C39-62B3B1F4C0AA");
    if (auto report = CrashReports::reduce(text, id, "/home/fuzzer")) {
        FUZZ_CHECK(report->size() <= CrashReports::maxBytes);
        FUZZ_CHECK(parseJson(*report));
        FUZZ_CHECK(report->find("/home/fuzzer/") == std::string::npos);
    }
    const std::string redacted = DiagnosticsRedaction::redact(text, "/home/fuzzer");
    FUZZ_CHECK(redacted.find("/home/fuzzer/") == std::string::npos);
    // Each rule replaces what it finds by a short mark: the text never grows far.
    FUZZ_CHECK(redacted.size() <= 16 * text.size() + 16);
    return 0;
}
