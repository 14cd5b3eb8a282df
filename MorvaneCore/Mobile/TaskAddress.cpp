#include "MorvaneCore/Mobile/TaskAddress.h"

#include "MorvaneCore/Mobile/AppAddressParts.h"

namespace morvane {

std::optional<TaskAddress> TaskAddress::fromURL(std::string_view text) {
    auto parts = AppAddressParts::parse(text);
    if (!parts || parts->scheme != "morvane" || parts->host != "task") return std::nullopt;
    auto pieces = parts->pathPieces();
    if (pieces.size() != 1) return std::nullopt;
    auto chat = UUID::fromString(pieces[0]);
    if (!chat) return std::nullopt;
    return TaskAddress{*chat};
}

std::string TaskAddress::url() const { return "morvane://task/" + chat.string(); }

bool MobileTaskLife::isOwnPage(std::string_view address) { return address.starts_with("morvane://"); }

}  // namespace morvane
