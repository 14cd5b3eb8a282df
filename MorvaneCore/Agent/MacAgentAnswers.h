#pragma once
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// The user's answer to one question the agent asked: the options picked and their own words.
struct MacAgentAnswer {
    std::string question;
    std::vector<std::string> picked;
    std::optional<std::string> custom;
    bool operator==(const MacAgentAnswer&) const = default;
};

namespace MacAgentAnswers {
// The reply the waiting run receives: "Q: …" and "A: …" per answer, an empty line between.
std::string formatted(const std::vector<MacAgentAnswer>& answers);
}

}  // namespace morvane
