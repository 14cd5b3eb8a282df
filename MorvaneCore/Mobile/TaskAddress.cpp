/*
 * Reads and writes task page addresses and supplies the path splitting that file tab addresses use
 * too.
 */
#include "MorvaneCore/Mobile/TaskAddress.h"

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::optional<TaskAddress> TaskAddress::fromURL(std::string_view text) {
    auto url = URL::parse(text);
    if (!url || !url->hasScheme("morvane") || url->host() != "task") return std::nullopt;
    auto pieces = appPathPieces(*url);
    if (pieces.size() != 1) return std::nullopt;
    auto chat = UUID::fromString(pieces[0]);
    if (!chat) return std::nullopt;
    return TaskAddress{*chat};
}

std::string TaskAddress::url() const { return "morvane://task/" + chat.string(); }

std::vector<std::string> appPathPieces(const URL& url) {
    std::vector<std::string> pieces;
    // Dropping the root slash and empty pieces lets a path with a trailing slash still count as
    // one piece.
    for (auto& piece : url.pathComponents())
        if (!piece.empty() && piece != "/") pieces.push_back(piece);
    return pieces;
}

// Tests only the prefix, so it also accepts addresses that fromURL() refuses.
bool MobileTaskLife::isOwnPage(std::string_view address) { return address.starts_with("morvane://"); }

}  // namespace morvane
