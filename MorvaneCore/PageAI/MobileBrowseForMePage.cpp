/*
 * Builds the results page as one HTML string from a query, an answer and the sources behind it.
 * pageHTML collects the parts in reading order in a list of lines and joins them at the end, while
 * cardTitle and picture settle the fallbacks for each source. The texts and addresses it is given
 * pass through Text::escapedHTMLAttribute before they enter the markup, in element content as well
 * as in attributes, so a new field needs the same call. Class names in the markup must match those
 * in the style sheet.
 */
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/PageAI/MobileBrowseForMe.h"

namespace morvane::MobileBrowseForMe {

namespace {

// The dark scheme overrides only the colour variables, so a rule with a fixed colour would not
// follow it. The picture and card rows use a -20px side margin to cancel the body's 20px padding,
// then add 20px of their own, so on a narrow screen they scroll out to the edge while the first
// item lines up with the text. A card title's min-height of 2.6em is two lines at line-height 1.3,
// which keeps the site names level under short titles.
constexpr std::string_view styleSheet = R"css(:root{color-scheme:light dark;--ink:#1c1c1e;--soft:#6e6e73;--blue:#2b2bd6;--card:rgba(0,0,0,0.05);--page:#fff}
@media (prefers-color-scheme:dark){:root{--ink:#ececee;--soft:#9a999f;--blue:#8f93ff;--card:rgba(255,255,255,0.09);--page:#1c1c1e}}
body{margin:0;padding:12px 20px 140px;font:17px system-ui,sans-serif;line-height:1.45;color:var(--ink);background:var(--page);-webkit-text-size-adjust:100%;text-size-adjust:100%}
main{max-width:680px;margin:0 auto}
a{color:inherit;text-decoration:none}
.query{display:flex;align-items:center;gap:9px;height:40px;padding:0 16px;border-radius:20px;background:var(--card);font-weight:500;white-space:nowrap;overflow:hidden}
.query svg{flex-shrink:0}
.query span{overflow:hidden;text-overflow:ellipsis}
.shots{display:flex;gap:8px;overflow-x:auto;margin:16px -20px 0;padding:0 20px;scrollbar-width:none}
.shots::-webkit-scrollbar{display:none}
.shot{flex-shrink:0;width:62%;aspect-ratio:4/3;border-radius:12px;overflow:hidden;background:var(--card)}
.shot img{width:100%;height:100%;object-fit:cover;display:block}
.read{margin:18px 0 8px;font-size:0.82em;color:var(--soft)}
.cards{display:flex;gap:8px;overflow-x:auto;margin:0 -20px;padding:0 20px;scrollbar-width:none}
.cards::-webkit-scrollbar{display:none}
.card{flex-shrink:0;width:150px;padding:10px 12px;border-radius:12px;background:var(--card);display:flex;flex-direction:column;gap:6px}
.card-title{font-size:0.76em;font-weight:500;line-height:1.3;display:-webkit-box;-webkit-line-clamp:2;-webkit-box-orient:vertical;overflow:hidden;min-height:2.6em}
.card-site{font-size:0.7em;color:var(--soft);white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
h1{margin:24px 0 14px;font-size:1.53em;line-height:1.2;font-weight:600;color:var(--blue)}
ul{list-style:none;margin:0;padding:0}
li{display:flex;gap:10px;margin-bottom:12px}
.emoji{flex-shrink:0;width:24px;text-align:center}
h2{margin:24px 0 6px;font-size:1.12em;font-weight:600;color:var(--blue)}
p{margin:0 0 10px}
.chips{display:flex;flex-wrap:wrap;gap:8px;margin:22px 0 6px}
.chip{padding:8px 14px;border-radius:18px;background:var(--card);font-size:0.88em;font-weight:500}
.sources{margin-top:8px}
.sources li{display:block;margin-bottom:10px}
.sources a{display:flex;flex-direction:column}
.src-title{font-weight:500})css";

// Drawn with currentColor, so the icon follows the link's inherited text colour in both schemes.
constexpr std::string_view magnifier =
    "<svg width=\"15\" height=\"15\" viewBox=\"0 0 15 15\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"1.8\" "
    "stroke-linecap=\"round\"><circle cx=\"6.3\" cy=\"6.3\" r=\"4.8\"/><path d=\"M10 10l3.6 3.6\"/></svg>";

std::string cardTitle(const Source& source) { return source.title.empty() ? source.hit.title : source.title; }

// Resolves the image against the address of the page it came from, since a relative one such as
// /a.png would otherwise be looked up from the generated page.
std::optional<std::string> picture(const Source& source) {
    if (!source.image) return std::nullopt;
    std::optional<URL> image;
    if (auto base = URL::parse(source.hit.url))
        image = URL::parse(*source.image, *base);
    else
        image = URL::parse(*source.image);
    // An image with no scheme, or one other than https, is dropped. A relative image takes its
    // page's scheme, so one found on an http page is dropped too.
    if (!image || image->scheme() != std::optional<std::string_view>("https")) return std::nullopt;
    return image->absoluteString();
}

}  // namespace

std::string pageHTML(std::string_view query, const Answer& answer, const std::vector<Source>& sources) {
    const std::string title = answer.title.empty() ? std::string(query) : answer.title;
    std::vector<std::string> lines;
    lines.push_back("<!doctype html><html><head><meta charset=\"utf-8\">");
    lines.push_back("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    lines.push_back("<title>" + Text::escapedHTMLAttribute(title) + "</title>");
    lines.push_back("<style>");
    lines.push_back(std::string(styleSheet));
    lines.push_back("</style></head><body><main>");
    lines.push_back("<a class=\"query\" href=\"" + Text::escapedHTMLAttribute(editAddress(query)) + "\">" + std::string(magnifier) + "<span>" +
                    Text::escapedHTMLAttribute(query) + "</span></a>");

    std::string tiles;
    // Sources without a usable picture get no tile, and a picture that fails to load removes its
    // own link, so no grey box stays behind.
    for (const Source& source : sources)
        if (auto image = picture(source))
            tiles += "<a class=\"shot\" href=\"" + Text::escapedHTMLAttribute(source.hit.url) + "\"><img src=\"" + Text::escapedHTMLAttribute(*image) +
                     "\" alt=\"\" loading=\"lazy\" onerror=\"this.parentNode.remove()\"></a>";
    // With no tiles an empty string goes in, which leaves a blank line in the output but no empty
    // row with its margin.
    lines.push_back(tiles.empty() ? "" : "<div class=\"shots\">" + tiles + "</div>");

    // Counts the sources passed in, with or without a picture: 1 gives "web page", 0 and 2 give
    // "web pages".
    lines.push_back("<div class=\"read\">Read " + std::to_string(sources.size()) + " web page" + (sources.size() == 1 ? "" : "s") + "</div>");
    std::string cards;
    for (const Source& source : sources)
        cards += "<a class=\"card\" href=\"" + Text::escapedHTMLAttribute(source.hit.url) + "\"><span class=\"card-title\">" +
                 Text::escapedHTMLAttribute(cardTitle(source)) + "</span><span class=\"card-site\">" + Text::escapedHTMLAttribute(source.hit.host()) + "</span></a>";
    lines.push_back("<div class=\"cards\">" + cards + "</div>");
    lines.push_back("<h1>" + Text::escapedHTMLAttribute(title) + "</h1>");

    std::string points;
    for (const Point& point : answer.points) {
        // The bullet fills the fixed-width emoji column when a point has none, so the texts stay
        // aligned.
        points += "<li><span class=\"emoji\">" + (point.emoji.empty() ? std::string("\u2022") : Text::escapedHTMLAttribute(point.emoji)) + "</span><span>";
        // The dash belongs to the term, so a point without one starts directly with its text.
        if (!point.term.empty()) points += "<b>" + Text::escapedHTMLAttribute(point.term) + "</b> \u2014 ";
        points += Text::escapedHTMLAttribute(point.text) + "</span></li>";
    }
    lines.push_back("<ul>" + points + "</ul>");

    std::string sections;
    for (const Section& section : answer.sections)
        sections += "<h2>" + Text::escapedHTMLAttribute(section.heading) + "</h2><p>" + Text::escapedHTMLAttribute(section.text) + "</p>";
    lines.push_back(sections);

    std::string chips;
    // A follow-up that repeats the query, whatever its letter case, would only lead back to the
    // same question: for "Best Ramen", "best ramen" gets no chip.
    const std::string lowerQuery = Text::lowercased(query);
    for (const std::string& followUp : answer.followUps)
        if (Text::lowercased(followUp) != lowerQuery)
            chips += "<a class=\"chip\" href=\"" + Text::escapedHTMLAttribute(tabAddress(followUp)) + "\">" + Text::escapedHTMLAttribute(followUp) + "</a>";
    lines.push_back(chips.empty() ? "" : "<div class=\"chips\">" + chips + "</div>");

    std::string list;
    // The heading is written only with something to list under it.
    if (!sources.empty()) {
        list = "<h2>Sources</h2><ul class=\"sources\">";
        for (const Source& source : sources)
            list += "<li><a href=\"" + Text::escapedHTMLAttribute(source.hit.url) + "\"><span class=\"src-title\">" + Text::escapedHTMLAttribute(cardTitle(source)) +
                    "</span><span class=\"card-site\">" + Text::escapedHTMLAttribute(source.hit.host()) + "</span></a></li>";
        list += "</ul>";
    }
    lines.push_back(list);
    lines.push_back("</main></body></html>");

    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace morvane::MobileBrowseForMe
