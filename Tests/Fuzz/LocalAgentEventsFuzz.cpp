// A local agent program's output, read line by line in both programs' formats: any bytes give
// events without a crash, and a turn reported as ended always ends its events with `finished`.
#include <string>

#include "MorvaneKit/Local/LocalAgentEvents.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output = fuzz::text(data, size);
    for (auto cli : {LocalAgentCLI::claudeCode, LocalAgentCLI::codex}) {
        LocalAgentEvents reader(cli);
        std::size_t from = 0;
        while (from <= output.size()) {
            const auto end = output.find('\n', from);
            const auto line = output.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
            const bool endedBefore = reader.ended();
            const auto events = reader.events(line);
            for (std::size_t i = 0; i < events.size(); ++i)
                if (events[i].is<AgentEvent::Finished>()) FUZZ_CHECK(i + 1 == events.size() && reader.ended());
            if (!endedBefore && reader.ended()) FUZZ_CHECK(!events.empty() && events.back().is<AgentEvent::Finished>());
            if (end == std::string_view::npos) break;
            from = end + 1;
        }
    }
    return 0;
}
