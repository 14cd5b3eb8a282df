#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MobileAgentPageReads {

// Texts the model reads when the agent script cannot answer.
inline constexpr const char* readerMissing =
    "Morvane's reader couldn't start on this page (it may block added scripts, or it is still loading). Wait a "
    "moment and read again, or take a screenshot to see it.";
inline constexpr const char* readerNoAnswer =
    "This page didn't let Morvane's reader answer. Read again, or take a screenshot to see it.";

// An online document's own export, read beside the page's text.
struct Export {
    enum class Kind { sheet, document, slides };
    Kind kind = Kind::document;
    std::string url;
    bool operator==(const Export&) const = default;
};

std::string_view rawValue(Export::Kind kind);
std::optional<Export::Kind> exportKindFromRaw(std::string_view raw);
std::string_view heading(Export::Kind kind);

// Whether a result or error text reports a type the web engine cannot hand back.
bool isUnreadableResult(std::string_view text);
std::optional<Export> exportFor(const URL& page);
// The sheet on screen: the fragment's gid wins over the query's; digits only.
std::optional<std::string> gid(const URL& address);
// The export's text, when the response is a success that is not a web page and is UTF-8.
std::optional<std::string> exportedText(int status, const std::optional<std::string>& contentType, std::string_view body);
// The page's text with the export after it, within `maxChars` characters.
std::string combined(const std::string& pageText, const std::optional<Export>& exported,
                     const std::optional<std::string>& exportedText, std::int64_t maxChars);

}  // namespace morvane::MobileAgentPageReads
