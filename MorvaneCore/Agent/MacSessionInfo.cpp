/*
 * Builds the rows that describe a chat, in a fixed order, leaving out those with nothing to tell.
 */
#include "MorvaneCore/Agent/MacSessionInfo.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MacSessionInfo {

std::vector<Line> lines(std::string_view model, std::int64_t messages, std::int64_t files, const std::optional<std::string>& cliSession) {
    std::vector<Line> out{{"Model", std::string(model)}, {"Messages", std::to_string(messages)}};
    // Zero or a negative count adds no row, while the message count is listed even at 0.
    if (files > 0) out.push_back({"Files sent", std::to_string(files)});
    if (cliSession && !cliSession->empty()) out.push_back({"Session", Text::graphemePrefix(*cliSession, 8)});
    return out;
}

}  // namespace morvane::MacSessionInfo
