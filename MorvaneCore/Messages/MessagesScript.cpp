#include "MorvaneCore/Messages/MessagesScript.h"

namespace morvane::MessagesScript {

namespace {
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

std::string literal(std::string_view text) {
    std::string out = replaced(std::string(text), "\\", "\\\\");
    out = replaced(std::move(out), "\"", "\\\"");
    out = replaced(std::move(out), "\r\n", "\" & linefeed & \"");
    out = replaced(std::move(out), "\n", "\" & linefeed & \"");
    out = replaced(std::move(out), "\r", "\" & return & \"");
    return "\"" + out + "\"";
}

std::string sendToChat(std::string_view text, std::string_view chatGUID) {
    return "tell application \"Messages\"\n    send " + literal(text) + " to chat id " + literal(chatGUID) + "\nend tell";
}

std::string sendToHandle(std::string_view text, std::string_view handle) {
    return "tell application \"Messages\"\n    set targetService to 1st account whose service type = iMessage\n    send " +
           literal(text) + " to participant " + literal(handle) + " of targetService\nend tell";
}

}  // namespace morvane::MessagesScript
