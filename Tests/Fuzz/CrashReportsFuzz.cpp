// A crash file the system wrote, as the program finds it: any bytes give the report to send or
// none, never a crash. What is sent is within the size bound, reads as JSON, and names no home.
#include <cctype>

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
    // The home goes where it stands as a path of its own; glued to a word or a slash before it,
    // it is some other path, which the home rules judge by themselves. So where the text holds it
    // only whole, none is left.
    const std::string redacted = DiagnosticsRedaction::redact(text, "/home/fuzzer");
    bool onlyWhole = true;
    for (std::size_t at = 0; onlyWhole && (at = text.find("/home/fuzzer/", at)) != std::string_view::npos; ++at) {
        const char before = at == 0 ? ' ' : text[at - 1];
        onlyWhole = !std::isalnum(static_cast<unsigned char>(before)) && static_cast<unsigned char>(before) < 0x80 &&
                    std::string_view("/._-~").find(before) == std::string_view::npos;
    }
    if (onlyWhole) FUZZ_CHECK(redacted.find("/home/fuzzer/") == std::string::npos);
    // Each rule replaces what it finds by a short mark: the text never grows far.
    FUZZ_CHECK(redacted.size() <= 16 * text.size() + 16);
    return 0;
}
