// A send as the web process writes it, from an address and fields the page chose, and any line at
// all read back: every form line is one, is approved by itself alone, reads as a shape that tells
// no difference from itself, and stays within its bounds; no other input is taken for a line
// that approves.
#include <glib.h>

#include "MorvaneCore/Page/PageSendRule.h"
#include "MorvaneCore/Page/PageSendShape.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {
std::string owned(char* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    // C strings end at a NUL, as the web process's do.
    const std::string input(text.substr(0, text.find('\0')));
    const std::size_t cut = input.find('\n');
    const std::string address = input.substr(0, cut);
    const std::string entries = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    const std::string line = owned(morvaneSendFormLine("post", address.c_str(), "text/plain", entries.c_str(), entries.c_str()));
    FUZZ_CHECK(morvaneSendIsLine(line.c_str()));
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    FUZZ_CHECK(line.size() <= 3 * address.size() + 2 * MORVANE_SEND_SHOWN_AT_MOST * (3 * MORVANE_SEND_PART_AT_MOST + 16) +
                                   3 * MORVANE_SEND_PART_AT_MOST + 200);
    FUZZ_CHECK(morvaneSendShown(line.c_str(), line.c_str()));
    const auto shape = PageSendShape::parse(line);
    FUZZ_CHECK(shape && shape->within(*shape) && !PageSendShape::differs(*shape, {*shape}));
    FUZZ_CHECK(shape->fields.size() <= MORVANE_SEND_SHOWN_AT_MOST);
    FUZZ_CHECK(shape->described().size() <= 4 * line.size() + 200);
    FUZZ_CHECK(morvaneSendShown(line.c_str(), PageSendShape::anyValues(line).c_str()));
    const std::string other = owned(morvaneSendFormLine("post", address.c_str(), "text/plain", (entries + "&").c_str(), ""));
    FUZZ_CHECK(!morvaneSendShown(other.c_str(), line.c_str()));
    const std::string script = owned(morvaneSendScriptLine("POST", address.c_str()));
    FUZZ_CHECK(morvaneSendIsLine(script.c_str()) && !morvaneSendShown(script.c_str(), line.c_str()));

    // Any text read as a line: what parses approves itself, and a card reading of it is bounded.
    if (auto read = PageSendShape::parse(input)) {
        FUZZ_CHECK(read->line() == input);
        FUZZ_CHECK(read->described().size() <= 4 * input.size() + 200);
        FUZZ_CHECK(PageSendShape::cardReading({*read}, false).size() <= 4 * input.size() + 300);
        FUZZ_CHECK(read->within(*read) == morvaneSendShown(input.c_str(), input.c_str()));
    }
    return 0;
}
