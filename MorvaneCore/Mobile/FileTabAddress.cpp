/*
 * Turns the address of a file tab into its parts and back. fromURL() refuses the whole text when
 * the scheme, host, ids or version do not read, so a returned address has both ids set, and url()
 * writes the same layout that fromURL() takes apart.
 */
#include "MorvaneCore/Mobile/FileTabAddress.h"

#include <charconv>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Mobile/TaskAddress.h"

namespace morvane {

std::optional<FileTabAddress> FileTabAddress::fromURL(std::string_view text) {
    auto url = URL::parse(text);
    if (!url || !url->hasScheme("morvane")) return std::nullopt;
    auto host = url->host();
    FileTabAddress address;
    if (host == "made-file") address.source = Source::made;
    else if (host == "attached-file") address.source = Source::attached;
    else return std::nullopt;
    auto pieces = appPathPieces(*url);
    if (pieces.size() != 2) return std::nullopt;
    auto chat = UUID::fromString(pieces[0]);
    auto file = UUID::fromString(pieces[1]);
    if (!chat || !file) return std::nullopt;
    address.chat = *chat;
    address.file = *file;
    if (auto v = url->queryValue("v")) {
        int number = 0;
        auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), number);
        // The number must fill the whole value and fit an int: "3x" stops before the end and
        // "99999999999" overflows, so either one refuses the address.
        if (error != std::errc() || end != v->data() + v->size()) return std::nullopt;
        address.version = number;
    }
    return address;
}

std::string FileTabAddress::url() const {
    std::string text = source == Source::made ? "morvane://made-file/" : "morvane://attached-file/";
    text += chat.string() + "/" + file.string();
    if (version) text += "?v=" + std::to_string(*version);
    return text;
}

}  // namespace morvane
