#include "MorvaneCore/Links/LinkSummaryContent.h"

#include <array>
#include <utility>

#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::LinkSummaryContent {

namespace {

std::string scalarText(unsigned long value) {
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return "\uFFFD";
    char buffer[4];
    int32_t size = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), size, 4, static_cast<UChar32>(value), error);
    return error ? std::string("\uFFFD") : std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace

std::string cleanHTMLText(std::string_view html) {
    std::string text(html);
    if (text.find('&') != std::string::npos) {
        static const std::array<std::pair<std::string_view, std::string_view>, 13> named{{
            {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}, {"&mdash;", "\u2014"},
            {"&ndash;", "\u2013"}, {"&hellip;", "\u2026"}, {"&rsquo;", "\u2019"}, {"&lsquo;", "\u2018"},
            {"&rdquo;", "\u201D"}, {"&ldquo;", "\u201C"}, {"&copy;", "\u00A9"},
        }};
        for (const auto& [entity, character] : named) text = Text::replacingAll(std::move(text), entity, character);
        static const auto numeric = Regex::compile("&#(?:([0-9]{1,6})|[xX]([0-9A-Fa-f]{1,6}));");
        if (numeric) {
            text = numeric->replacingMatches(text, [](const RegexMatch& m) {
                if (auto decimal = m.group(1)) return scalarText(std::stoul(*decimal));
                return scalarText(std::stoul(*m.group(2), nullptr, 16));
            });
        }
        text = Text::replacingAll(std::move(text), "&amp;", "&");
    }
    return Text::joinedWords(text);
}

}  // namespace morvane::LinkSummaryContent
