/*
 * Places the summary card beside its link, turns a finished card into plain text for sharing and
 * sizes the share picture. These three jobs share no state. The text is built line by line, and
 * each detail's symbol name is turned into an emoji through two constant tables that become hash
 * maps on first use.
 */
#include "MorvaneCore/Links/LinkSummaryCard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// Names that need all their parts: "flag.checkered" has its own emoji here, where its first part
// alone would give the plain flag from stems, and "cup.and.saucer" has no shorter form there at
// all. The row count is part of the type, so a new row must raise it to compile.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> wholeNames{{
    {"fork.knife", "\U0001F374"}, {"cup.and.saucer", "\u2615\uFE0F"}, {"birthday.cake", "\U0001F382"}, {"flag.checkered", "\U0001F3C1"},
    {"hand.thumbsup", "\U0001F44D"}, {"hand.thumbsdown", "\U0001F44E"}, {"chart.line.uptrend.xyaxis", "\U0001F4C8"}, {"chart.line.downtrend.xyaxis", "\U0001F4C9"},
    {"exclamationmark.triangle", "\u26A0\uFE0F"}, {"person.2", "\U0001F465"}, {"person.3", "\U0001F465"}, {"globe.americas", "\U0001F30E"},
    {"globe.europe.africa", "\U0001F30D"}, {"globe.asia.australia", "\U0001F30F"}, {"music.note", "\U0001F3B5"}, {"play.rectangle", "\u25B6\uFE0F"},
    {"dollarsign.circle", "\U0001F4B2"},
}};
// Mostly first parts, which also serve every longer name that starts with them and has no closer
// entry: "cloud" answers for "cloud.rain".
constexpr std::array<std::pair<std::string_view, std::string_view>, 125> stems{{
    {"trophy", "\U0001F3C6"}, {"video", "\U0001F4F9"}, {"pencil", "\u270F\uFE0F"}, {"paperplane", "\u2708\uFE0F"},
    {"airplane", "\u2708\uFE0F"}, {"star", "\u2B50\uFE0F"}, {"heart", "\u2764\uFE0F"}, {"cart", "\U0001F6D2"},
    {"bag", "\U0001F6CD\uFE0F"}, {"dollarsign", "\U0001F4B2"}, {"banknote", "\U0001F4B5"}, {"creditcard", "\U0001F4B3"},
    {"tag", "\U0001F3F7\uFE0F"}, {"calendar", "\U0001F4C5"}, {"clock", "\U0001F552"}, {"alarm", "\u23F0"},
    {"timer", "\u23F1\uFE0F"}, {"hourglass", "\u231B\uFE0F"}, {"book", "\U0001F4D6"}, {"books", "\U0001F4DA"},
    {"doc", "\U0001F4C4"}, {"newspaper", "\U0001F4F0"}, {"globe", "\U0001F310"}, {"map", "\U0001F5FA\uFE0F"},
    {"mappin", "\U0001F4CD"}, {"location", "\U0001F4CD"}, {"person", "\U0001F464"}, {"figure", "\U0001F3C3"},
    {"house", "\U0001F3E0"}, {"building", "\U0001F3E2"}, {"building.2", "\U0001F3E2"}, {"car", "\U0001F697"},
    {"bus", "\U0001F68C"}, {"tram", "\U0001F68B"}, {"bicycle", "\U0001F6B2"}, {"ferry", "\u26F4\uFE0F"},
    {"truck", "\U0001F69A"}, {"shippingbox", "\U0001F4E6"}, {"lightbulb", "\U0001F4A1"}, {"chart", "\U0001F4CA"},
    {"gear", "\u2699\uFE0F"}, {"gearshape", "\u2699\uFE0F"}, {"wrench", "\U0001F527"}, {"hammer", "\U0001F528"},
    {"lock", "\U0001F512"}, {"key", "\U0001F511"}, {"checkmark", "\u2705"}, {"xmark", "\u274C"},
    {"info", "\u2139\uFE0F"}, {"questionmark", "\u2753"}, {"exclamationmark", "\u2757\uFE0F"}, {"flag", "\U0001F6A9"},
    {"bolt", "\u26A1\uFE0F"}, {"leaf", "\U0001F343"}, {"flame", "\U0001F525"}, {"sun", "\u2600\uFE0F"},
    {"moon", "\U0001F319"}, {"cloud", "\u2601\uFE0F"}, {"snowflake", "\u2744\uFE0F"}, {"drop", "\U0001F4A7"},
    {"umbrella", "\u2602\uFE0F"}, {"thermometer", "\U0001F321\uFE0F"}, {"wind", "\U0001F4A8"}, {"music", "\U0001F3B5"},
    {"photo", "\U0001F5BC\uFE0F"}, {"camera", "\U0001F4F7"}, {"iphone", "\U0001F4F1"}, {"phone", "\U0001F4DE"},
    {"envelope", "\u2709\uFE0F"}, {"bubble", "\U0001F4AC"}, {"link", "\U0001F517"}, {"gift", "\U0001F381"},
    {"graduationcap", "\U0001F393"}, {"briefcase", "\U0001F4BC"}, {"laptopcomputer", "\U0001F4BB"}, {"desktopcomputer", "\U0001F5A5\uFE0F"},
    {"cpu", "\U0001F4BB"}, {"gamecontroller", "\U0001F3AE"}, {"sportscourt", "\U0001F3DF\uFE0F"}, {"pills", "\U0001F48A"},
    {"cross", "\u2795"}, {"stethoscope", "\U0001FA7A"}, {"ticket", "\U0001F39F\uFE0F"}, {"film", "\U0001F3AC"},
    {"tv", "\U0001F4FA"}, {"mic", "\U0001F3A4"}, {"speaker", "\U0001F50A"}, {"battery", "\U0001F50B"},
    {"shield", "\U0001F6E1\uFE0F"}, {"magnifyingglass", "\U0001F50D"}, {"sparkles", "\u2728"}, {"sparkle", "\u2728"},
    {"list", "\U0001F4DD"}, {"text", "\U0001F4DD"}, {"megaphone", "\U0001F4E3"}, {"crown", "\U0001F451"},
    {"medal", "\U0001F3C5"}, {"rosette", "\U0001F3F5\uFE0F"}, {"eye", "\U0001F441\uFE0F"}, {"brain", "\U0001F9E0"},
    {"puzzlepiece", "\U0001F9E9"}, {"paintbrush", "\U0001F58C\uFE0F"}, {"paintpalette", "\U0001F3A8"}, {"scissors", "\u2702\uFE0F"},
    {"ruler", "\U0001F4CF"}, {"folder", "\U0001F4C1"}, {"tray", "\U0001F4E5"}, {"archivebox", "\U0001F5C3\uFE0F"},
    {"bookmark", "\U0001F516"}, {"paperclip", "\U0001F4CE"}, {"pin", "\U0001F4CC"}, {"pawprint", "\U0001F43E"},
    {"tortoise", "\U0001F422"}, {"hare", "\U0001F407"}, {"fish", "\U0001F41F"}, {"bird", "\U0001F426"},
    {"ant", "\U0001F41C"}, {"ladybug", "\U0001F41E"}, {"carrot", "\U0001F955"}, {"wineglass", "\U0001F377"},
    {"fuelpump", "\u26FD\uFE0F"}, {"arrow", "\u27A1\uFE0F"}, {"play", "\u25B6\uFE0F"}, {"hand", "\u270B"},
    {"hands", "\U0001F64C"},
}};

using EmojiTable = std::unordered_map<std::string_view, std::string_view>;

// The map holds views, not copies, so the rows must point at text that outlives it, as the string
// literals above do.
template <std::size_t N>
EmojiTable table(const std::array<std::pair<std::string_view, std::string_view>, N>& rows) {
    return EmojiTable(rows.begin(), rows.end());
}

}  // namespace

Point LinkSummaryCardLayout::origin(Size size, const std::optional<Rect>& link, Point pointer, Rect screen) {
    // Without a link rectangle, a 40 by 20 box centred on the pointer stands in for it.
    const Rect anchor = link.value_or(Rect{pointer.x - 20, pointer.y - 10, 40, 20});
    // y grows downward. With the screen's top at 0 and the link's at 100, a card 80 high starts at
    // 14 and stays above; one 90 high would start at 4, less than the 8 point margin, so it goes 6
    // points under the link.
    double y = anchor.minY() - 6 - size.height;
    if (y < screen.minY() + 8) y = anchor.maxY() + 6;
    double x = anchor.minX() - 7;
    x = std::max(x, screen.minX() + 8);
    y = std::max(y, screen.minY() + 8);
    // The right and bottom limits come last and so win when the card is too large: a 300 point
    // card on a 300 point screen starting at 0 gets x = 8, then -8. A card with too little room
    // above and below can end up over its link.
    x = std::min(x, screen.maxX() - 8 - size.width);
    y = std::min(y, screen.maxY() - 8 - size.height);
    return {std::round(x), std::round(y)};
}

// The returned view points at a literal, so it stays valid after the symbol is gone.
std::string_view LinkSummaryShare::emoji(std::string_view symbol) {
    static const EmojiTable whole = table(wholeNames), stem = table(stems);
    // The pieces are views into this string, so it has to live as long as they do.
    const std::string lowered = Text::lowercased(symbol);
    std::vector<std::string_view> pieces;
    // The end of the text counts as a last dot, which moves from to size + 1 and ends the loop.
    // Empty parts are dropped, so "star..fill" splits like "star.fill".
    for (std::size_t from = 0; from <= lowered.size();) {
        const std::size_t dot = std::min(lowered.find('.', from), lowered.size());
        if (dot > from) pieces.push_back(std::string_view(lowered).substr(from, dot - from));
        from = dot + 1;
    }
    // Drops one part from the end at a time: "text.alignleft" is tried whole, then as "text",
    // which matches. Longer names thus win over shorter ones, and
    // "chart.line.uptrend.xyaxis.circle" finds its four-part entry before "chart" is tried.
    for (std::size_t count = pieces.size(); count > 0; --count) {
        std::string name;
        for (std::size_t i = 0; i < count; ++i) (name += i ? "." : "") += pieces[i];
        if (auto it = whole.find(name); it != whole.end()) return it->second;
        if (auto it = stem.find(name); it != stem.end()) return it->second;
    }
    return "\u2022";
}

// The title and host are not included; without a quick summary the text starts with the first
// detail, or with the attribution when there are no details.
std::string LinkSummaryShare::text(const LinkSummaryResult& result, std::string_view attribution) {
    std::vector<std::string> lines;
    if (result.quickSummary) lines.push_back(*result.quickSummary);
    for (const auto& detail : result.details) {
        std::string line = std::string(emoji(detail.icon)) + " ";
        // An empty label takes its colon with it, leaving just the emoji and the info.
        if (!detail.label.empty()) line += detail.label + ": ";
        lines.push_back(line + detail.info);
    }
    lines.emplace_back(attribution);
    lines.push_back(result.url);
    std::string out;
    // Line breaks go only between lines, so the text does not end with one.
    for (std::size_t i = 0; i < lines.size(); ++i) (out += i ? "\n" : "") += lines[i];
    return out;
}

std::optional<LinkSummaryShareBitmap> LinkSummaryShareBitmap::make(Size pointSize) {
    const double w = pointSize.width * scale, h = pointSize.height * scale;
    // Checked as doubles before the casts below, since converting NaN or a value too large for
    // long is undefined. The lower bound of 1 also keeps pw from being zero in the division.
    const auto fits = [](double v) { return std::isfinite(v) && v >= 1 && v <= maximumPixels; };
    if (!fits(w) || !fits(h)) return std::nullopt;
    const long pw = static_cast<long>(w), ph = static_cast<long>(h);
    // Same as pw * ph > maximumPixels, without a product that could overflow a 32-bit long. A card
    // 300 points wide is 900 pixels, which leaves 4444 rows: 1481 points high (4443) passes, 1482
    // (4446) does not.
    if (maximumPixels / pw < ph) return std::nullopt;
    return LinkSummaryShareBitmap{pw, ph};
}

}  // namespace morvane
