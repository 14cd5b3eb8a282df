#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Picking one part of a web page: a page script for an isolated world that highlights the part
// under the pointer and posts the one picked, the commands a host sends it, and a strict reader
// of what it posts.
namespace PagePick {
inline constexpr std::string_view handlerName = "morvanePick";
inline constexpr std::string_view worldName = "morvane-page-pick";
inline constexpr std::size_t maxSelector = 512;  // grapheme clusters
inline constexpr std::size_t maxLabel = 40;
inline constexpr std::size_t maxExcerpt = 4096;   // UTF-8 bytes
inline constexpr std::size_t maxField = 200000;   // UTF-8 bytes

struct Message {
    enum class Kind { picked, cancel };
    Kind kind = Kind::cancel;
    std::optional<ArtifactSelection> selection;
    bool operator==(const Message&) const = default;
};

const std::string& script();
std::string command(bool picking, const std::optional<std::string>& selector);
// The message body as the web engine hands it over, turned into JSON.
std::optional<Message> read(const Json& body);
bool isSelector(std::string_view text);
std::string label(const std::optional<std::string>& aria, const std::optional<std::string>& heading,
                  const std::optional<std::string>& id, const std::optional<std::string>& className,
                  const std::optional<std::string>& tag);
std::optional<std::string> words(std::string_view text);
std::string excerpt(std::string_view html);
}  // namespace PagePick

}  // namespace morvane
