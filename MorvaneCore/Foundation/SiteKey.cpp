#include "MorvaneCore/Foundation/SiteKey.h"

#include <set>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::SiteKey {

namespace {

bool isNumericOrDot(const std::string& host) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(host);
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        if (c != '.' && u_getNumericValue(c) == U_NO_NUMERIC_VALUE) return false;
        i += U16_LENGTH(c);
    }
    return true;
}

}  // namespace

std::optional<std::string> site(std::string_view address) {
    static const std::set<std::string, std::less<>> secondLevel{"co", "com", "net", "org", "gov", "edu",
                                                                "ac", "ne",  "or",  "go",  "gv"};
    auto url = URL::parse(address);
    if (!url || !url->scheme()) return std::nullopt;
    const std::string scheme = Text::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https") return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    const std::string lowered = Text::lowercased(*host);
    if (lowered.empty()) return std::nullopt;

    std::vector<std::string> labels;
    for (std::size_t from = 0; from <= lowered.size();) {
        const std::size_t dot = std::min(lowered.find('.', from), lowered.size());
        if (dot > from) labels.push_back(lowered.substr(from, dot - from));
        from = dot + 1;
    }
    if (labels.size() < 3) return lowered;
    if (isNumericOrDot(lowered) || lowered.find(':') != std::string::npos) return lowered;
    const std::size_t n = labels.size();
    const bool keepThree = Text::graphemeCount(labels[n - 1]) == 2 && secondLevel.contains(labels[n - 2]);
    std::string out;
    for (std::size_t i = n - (keepThree ? 3 : 2); i < n; ++i) out += (out.empty() ? "" : ".") + labels[i];
    return out;
}

}  // namespace morvane::SiteKey
