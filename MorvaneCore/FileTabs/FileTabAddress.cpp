/*
 * Converts file-tab addresses to and from text. Parsing checks the scheme, the host and exactly
 * two path pieces in turn, and gives nothing at the first that fails; the version is read last and
 * cannot cause a refusal. Writing joins the same parts, using the same host words that parsing
 * accepts.
 */
#include "MorvaneCore/FileTabs/FileTabAddress.h"

#include <charconv>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane {

std::string_view rawValue(FileTabAddress::Source source) {
    return source == FileTabAddress::Source::made ? "made-file" : "attached-file";
}

std::optional<FileTabAddress::Source> fileTabSourceFromRaw(std::string_view raw) {
    if (raw == "made-file") return FileTabAddress::Source::made;
    if (raw == "attached-file") return FileTabAddress::Source::attached;
    return std::nullopt;
}

namespace {
// An optional sign, then decimal digits only, within 64 bits; 0 and below pin nothing.
std::optional<std::int64_t> pinnedVersion(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::int64_t number = 0;
    // from_chars takes a leading minus but no plus, so the plus stays off and the minus is put
    // back: "+7" becomes 7, while "-7" is read as -7 and refused by the test below, as is a number
    // too large for 64 bits.
    std::string digits = negative ? "-" + std::string(text) : std::string(text);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number <= 0) return std::nullopt;
    return number;
}
}  // namespace

std::optional<FileTabAddress> FileTabAddress::fromURL(std::string_view text) {
    auto url = URL::parse(text);
    if (!url || url->scheme() != std::optional<std::string_view>(scheme)) return std::nullopt;
    auto host = url->host();
    auto source = host ? fileTabSourceFromRaw(*host) : std::nullopt;
    if (!source) return std::nullopt;
    auto pieces = appPathPieces(*url);
    if (pieces.size() != 2) return std::nullopt;
    auto chat = UUID::fromString(pieces[0]);
    auto file = UUID::fromString(pieces[1]);
    if (!chat || !file) return std::nullopt;
    FileTabAddress address{*source, *chat, *file, std::nullopt};
    // A v on an attached address is not read, so two such addresses that differ only there compare
    // equal.
    if (*source == Source::made)
        if (auto v = url->queryValue("v")) address.version = pinnedVersion(*v);
    return address;
}

std::string FileTabAddress::url() const {
    std::string text = std::string(scheme) + "://" + std::string(rawValue(source)) + "/" + chat.string() + "/" + file.string();
    // A version set directly on an attached address is left out, matching what fromURL reads back.
    if (version && source == Source::made) text += "?v=" + std::to_string(*version);
    return text;
}

}  // namespace morvane
