#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The percent-encodings a search query goes through on its way into an address. Each keeps
// its own set of characters as they are and writes every other character as %XX of its UTF-8
// bytes. Text that is not valid UTF-8 cannot be encoded (none).
namespace SearchQueryEncoding {

// ASCII letters and digits and - . _ ~ ! $ & ' ( ) * + , ; = : @ / ? stay.
std::optional<std::string> urlQuery(std::string_view text);
// ASCII letters and digits and - . _ ~ ! $ & ' ( ) * + , = : @ / stay.
std::optional<std::string> urlPath(std::string_view text);
// Letters, marks and numbers of any script stay.
std::optional<std::string> alphanumerics(std::string_view text);
// Letters, marks and numbers of any script and "-._~" stay.
std::optional<std::string> alphanumericsAndUnreserved(std::string_view text);
// The same and ":", so a "site:" operator stays readable in a results-page address.
std::optional<std::string> alphanumericsUnreservedAndColon(std::string_view text);
// Every byte outside ASCII as %XX and all else as it is: what an address parser does with
// letters of other scripts, which the sets above keep as they are.
std::string escapingNonASCII(std::string_view text);
// A results-address query value: the URL query set, then "&" as "%26" and "+" as "%2B".
// Text that cannot be encoded is returned unchanged.
std::string resultsQuery(std::string_view text);
// Decodes %XX sequences; a malformed sequence or bytes that are not UTF-8 give none.
std::optional<std::string> removingPercentEncoding(std::string_view text);

}  // namespace SearchQueryEncoding

}  // namespace morvane
