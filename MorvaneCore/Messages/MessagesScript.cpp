#include "MorvaneCore/Messages/MessagesScript.h"

#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::MessagesScript {

std::string literal(std::string_view text) {
    std::string out = Text::replacingAll(std::string(text), "\\", "\\\\");
    out = Text::replacingAll(std::move(out), "\"", "\\\"");
    out = Text::replacingAll(std::move(out), "\r\n", "\" & linefeed & \"");
    out = Text::replacingAll(std::move(out), "\n", "\" & linefeed & \"");
    out = Text::replacingAll(std::move(out), "\r", "\" & return & \"");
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
