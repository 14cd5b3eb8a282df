/*
 * Reads and writes the address that ties a tab to its task's chat. Reading parses the whole URL
 * and accepts it only with the right scheme, the right host and one path piece that is a UUID.
 */
#include "MorvaneCore/Tasks/TaskAddress.h"

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::optional<TaskAddress> TaskAddress::fromURL(std::string_view text) {
    auto url = URL::parse(text);
    if (!url || url->scheme() != std::optional<std::string_view>("morvane")) return std::nullopt;
    if (url->host() != std::optional<std::string>(host)) return std::nullopt;
    // The decoded path split at every slash: an escaped slash splits too.
    std::vector<std::string_view> pieces;
    // The pieces are views into this string, so it has to outlive them.
    const std::string path = url->path();
    std::string_view rest = path;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        auto piece = rest.substr(0, slash);
        // Empty pieces are dropped, so a slash after the id changes nothing.
        if (!piece.empty()) pieces.push_back(piece);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // Neither the bare host nor a path with something after the id is a task address.
    if (pieces.size() != 1) return std::nullopt;
    auto chat = UUID::fromString(pieces[0]);
    if (!chat) return std::nullopt;
    return TaskAddress{*chat};
}

std::string TaskAddress::url() const { return std::string(prefix) + chat.string(); }

std::vector<std::string> appPathPieces(const URL& url) {
    std::vector<std::string> pieces;
    for (auto& piece : url.pathComponents())
        if (!piece.empty() && piece != "/") pieces.push_back(piece);
    return pieces;
}

// A plain prefix test: it does not check that the rest parses.
bool MobileTaskLife::isOwnPage(std::string_view address) { return address.starts_with("morvane://"); }

}  // namespace morvane
