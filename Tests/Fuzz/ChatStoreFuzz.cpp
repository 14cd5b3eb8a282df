// A chat file as the chat store reads it: a chat that reads is written back as a file that reads
// back and writes the same bytes again, and loading it leaves no turn running.
#include <string>

#include "MorvaneCore/Chats/MacChatSession.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;
using Session = MacChatSession<JSONValue>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = parseJson(fuzz::text(data, size));
    if (!json) return 0;
    const auto session = jsonDecode<Session>(*json);
    if (!session) return 0;
    std::string written;
    try {
        written = encodeJsonEscapingSlashes(Json(*session));
    } catch (const std::exception&) {
        return 0;  // the store keeps the chat's previous file then
    }
    const auto reread = parseJson(written);
    FUZZ_CHECK(reread.has_value());
    const auto again = jsonDecode<Session>(*reread);
    FUZZ_CHECK(again.has_value() && encodeJsonEscapingSlashes(Json(*again)) == written);
    for (const auto& turn : session->loaded().turns) FUZZ_CHECK(!turn.isRunning());
    return 0;
}
