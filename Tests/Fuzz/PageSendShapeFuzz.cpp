// A send as the web process writes it, from an address and fields the page chose, and any line at
// all read back: every form line is one, stays within its bounds whatever the input's size, is
// approved by itself alone where a card shows it whole and by nothing where it cannot (urlencoded,
// a long value showing by its start), reads as a
// shape that tells no difference from itself, and shows no broken character; no other input is
// taken for a line that approves.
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
    FUZZ_CHECK(line.size() <= 3 * MORVANE_SEND_ADDRESS_AT_MOST + MORVANE_SEND_SHOWN_BYTES + 3 * MORVANE_SEND_PART_AT_MOST + 400);
    const bool whole = morvaneSendWhole(line.c_str());
    FUZZ_CHECK(bool(morvaneSendShown(line.c_str(), line.c_str())) == whole);
    const auto shape = PageSendShape::parse(line);
    FUZZ_CHECK(shape && shape->whole == whole && shape->within(*shape) == whole);
    FUZZ_CHECK(!whole || !PageSendShape::differs(*shape, {*shape}));
    FUZZ_CHECK(shape->fields.size() <= MORVANE_SEND_SHOWN_AT_MOST);
    FUZZ_CHECK(shape->described().size() <= 4 * line.size() + 400);
    // Whatever bytes a value holds, the card's words for it are UTF-8: a broken byte is escaped.
    for (const auto& field : shape->fields) {
        const std::string quoted = PageSendShape::quoted(field.value);
        FUZZ_CHECK(g_utf8_validate(quoted.c_str(), gssize(quoted.size()), nullptr));
    }
    // A cut leaves whole characters: what the page wrote as UTF-8 shows no broken byte.
    if (g_utf8_validate(entries.c_str(), -1, nullptr) && entries.find('%') == std::string::npos)
        for (const auto& field : shape->fields) FUZZ_CHECK(g_utf8_validate(field.value.c_str(), -1, nullptr));
    FUZZ_CHECK(bool(morvaneSendShown(line.c_str(), PageSendShape::anyValues(line).c_str())) == whole);
    // The same fields urlencoded, where a long value shows by its start and binds whole.
    const std::string encoded = owned(morvaneSendFormLine("post", address.c_str(), "", entries.c_str(), ""));
    FUZZ_CHECK(morvaneSendIsLine(encoded.c_str()));
    FUZZ_CHECK(encoded.size() <= 3 * MORVANE_SEND_ADDRESS_AT_MOST + MORVANE_SEND_SHOWN_BYTES + 3 * MORVANE_SEND_PART_AT_MOST + 400);
    const auto encodedShape = PageSendShape::parse(encoded);
    FUZZ_CHECK(encodedShape && encodedShape->whole == bool(morvaneSendShown(encoded.c_str(), encoded.c_str())));
    FUZZ_CHECK(encodedShape->described().size() <= 4 * encoded.size() + 400);
    for (const auto& field : encodedShape->fields) FUZZ_CHECK(field.value.size() <= MORVANE_SEND_PART_AT_MOST);
    const std::string other = owned(morvaneSendFormLine("post", address.c_str(), "text/plain", (entries + "&").c_str(), ""));
    FUZZ_CHECK(!morvaneSendShown(other.c_str(), line.c_str()));
    const std::string script = owned(morvaneSendScriptLine("POST", address.c_str()));
    FUZZ_CHECK(morvaneSendIsLine(script.c_str()) && !morvaneSendShown(script.c_str(), line.c_str()));
    FUZZ_CHECK(script.size() <= 3 * MORVANE_SEND_ADDRESS_AT_MOST + 200);
    // Only a line is like a send, and a line is like itself.
    FUZZ_CHECK(!morvaneSendLike(input.c_str(), line.c_str()) || morvaneSendIsLine(input.c_str()));
    FUZZ_CHECK(morvaneSendLike(script.c_str(), script.c_str()));
    // A form whose fields could not be told is a line that approves nothing, not even itself.
    const std::string unread = owned(morvaneSendUnreadFormLine("post", address.c_str(), "text/plain"));
    FUZZ_CHECK(morvaneSendIsLine(unread.c_str()) && !morvaneSendShown(unread.c_str(), unread.c_str()));
    const auto unreadShape = PageSendShape::parse(unread);
    FUZZ_CHECK(unreadShape && !unreadShape->count && unreadShape->described().size() <= 4 * unread.size() + 400);
    // What the gate writes of a redirect it stopped is a line, approved as the send was.
    const std::string redirected = owned(morvaneSendRedirectStopped(line.c_str(), entries.c_str()));
    FUZZ_CHECK(morvaneSendIsLine(redirected.c_str()) && bool(morvaneSendShown(redirected.c_str(), line.c_str())) == whole);

    // A send held as a second one is still the line it was: a card that shows it approves the send.
    const std::string second = owned(morvaneSendAgain(line.c_str()));
    FUZZ_CHECK(morvaneSendIsAgain(second.c_str()) && morvaneSendLike(second.c_str(), line.c_str()));
    FUZZ_CHECK(bool(morvaneSendShown(line.c_str(), second.c_str())) == whole);
    FUZZ_CHECK(second.size() <= line.size() + 8);

    // A script's body read as JSON, naming an operation the page chose: a line like itself, whose
    // operation reads back as it was named (none where it is too long to keep), held again or not.
    const std::string body = owned(morvaneSendBodyLine("POST", address.c_str(), "json", entries.c_str(), entries.c_str()));
    FUZZ_CHECK(morvaneSendIsLine(body.c_str()) && morvaneSendLike(body.c_str(), body.c_str()));
    const std::string bodyAgain = owned(morvaneSendAgain(body.c_str()));
    FUZZ_CHECK(morvaneSendLike(bodyAgain.c_str(), body.c_str()) && morvaneSendIsAgain(bodyAgain.c_str()));
    const auto bodyShape = PageSendShape::parse(body);
    FUZZ_CHECK(bodyShape && bodyShape->operation == (entries.size() <= 200 ? entries : std::string()));
    FUZZ_CHECK(bodyShape->described().size() <= 4 * body.size() + 400);
    // The operation a GraphQL document names is a name written in it.
    char* named = morvaneSendGraphQLOperation(text.data(), text.size());
    if (named) FUZZ_CHECK(*named && text.find(named) != std::string_view::npos);
    g_free(named);

    // Any text read as a line: what parses approves itself, and a card reading of it is bounded.
    if (auto read = PageSendShape::parse(input)) {
        FUZZ_CHECK(read->line() == input);
        FUZZ_CHECK(read->described().size() <= 4 * input.size() + 400);
        FUZZ_CHECK(PageSendShape::cardReading({*read}, false).size() <= 4 * input.size() + 600);
        FUZZ_CHECK(read->within(*read) == morvaneSendShown(input.c_str(), input.c_str()));
    }
    return 0;
}
