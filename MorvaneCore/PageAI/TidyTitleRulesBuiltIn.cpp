/*
 * Supplies the default title rules as one JSON text, which `builtIn` hands to `decode` on first
 * use. Each key is a host and each value holds the site's name and its ordered rules, where the
 * first match wins. Because decoding accepts the whole text or none of it, a missing comma, a
 * missing "title" or a value of the wrong type on one line leaves every site without rules. A
 * pattern that does not compile is milder: decoding still succeeds, and only the condition or
 * removal that uses it has no effect.
 */
#include "MorvaneCore/PageAI/TidyTitleRules.h"

namespace morvane {

// One site per line; the shapes: the home path gives the plain name, a last rule without a
// match strips the site's own name, paths of one kind of page strip that kind's suffix.
std::string_view TidyTitleRules::builtInJSON() {
    // The raw literal passes backslashes to the JSON parser untouched, so two here become one in
    // the pattern: " \\| Typeform$" is read as a space, a literal bar and the name at the end of
    // the title. "Survey | Typeform" thus becomes "Survey". An unescaped bar separates
    // alternatives instead. Within a site, narrow rules must precede broad ones:
    // "/calendar/u/0/r/agenda" also satisfies the later calendar.google.com patterns "/r/." and
    // "^/calendar/u/[0-9]+", and gives "Schedule" only because the agenda rule stands first. The
    // text must not contain the closing delimiter, a parenthesis followed by the word rules and a
    // quote.
    static constexpr std::string_view text = R"rules({
"aa.com": {"siteName": "American Airlines", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "American Airlines"}}, {"title": {"removingPattern": " \\| American Airlines$"}}]},
"typeform.com": {"siteName": "Typeform", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Typeform"}}, {"title": {"removingPattern": " \\| Typeform$"}}]},
"admin.typeform.com": {"siteName": "Typeform", "rules": [{"match": {"pathContainsRegex": "^/form/.+"}, "title": {"removingPattern": " \\| Typeform$"}}]},
"airtable.com": {"siteName": "Airtable", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Airtable"}}, {"title": {"removingPattern": " - Airtable$"}}]},
"amazon.com": {"siteName": "Amazon", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Amazon"}}, {"title": {"removingPatterns": ["^Amazon\\.com ?: ", " : Amazon\\.com.*$"]}}]},
"app.frontapp.com": {"siteName": "Front", "rules": [{"match": {"pathContainsRegex": "^/inboxes/.+"}, "title": {"removingPattern": " \\| Front$"}}]},
"app.mode.com": {"siteName": "Mode", "rules": [{"match": {"pathContainsRegex": "^/.+/reports/.+"}, "title": {"removingPattern": " - Mode$"}}]},
"notion.so": {"siteName": "Notion", "rules": [{"match": {"pathContainsRegex": "^/.+"}, "title": {"removingPattern": " \\| Notion$"}}]},
"notion.com": {"siteName": "Notion", "rules": [{"match": {"pathContainsRegex": "^/.+"}, "title": {"removingPattern": " \\| Notion$"}}]},
"notion.site": {"siteName": "Notion", "rules": [{"match": {"pathEquals": "/Notion-Help-Center"}, "title": {"always": "Notion Help Center"}}, {"match": {"pathEquals": "/Notion-Templates"}, "title": {"always": "Notion Templates"}}]},
"app.slack.com": {"siteName": "Slack", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Slack"}}, {"title": {"removingPatterns": [" \\| .+ \\| Slack$", " - Slack$"]}}]},
"console.aws.amazon.com": {"siteName": "Amazon Web Services", "rules": [{"match": {"pathContainsRegex": "^/.+"}, "title": {"removingPattern": " \\| AWS Console$|^AWS Console - "}}]},
"booooooom.com": {"siteName": "BOOOOOOOOM", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "BOOOOOOOOM"}}, {"title": {"removingPattern": " – BOOOOOOOOM! – .*$"}}]},
"calendar.google.com": {"siteName": "Calendar", "rules": [{"match": {"pathContainsRegex": "/r/eventedit"}, "title": {"removingPattern": ".+Calendar - "}}, {"match": {"pathContainsRegex": "/r/agenda"}, "title": {"always": "Schedule"}}, {"match": {"pathContainsRegex": "/r/."}, "title": {"removingPattern": ".+Calendar - "}}, {"match": {"pathContainsRegex": "^/calendar/u/[0-9]+"}, "title": {"always": "Calendar"}}]},
"console.cloud.google.com": {"siteName": "Google Cloud console", "rules": [{"match": {"pathContainsRegex": "^/.+"}, "title": {"removingPattern": " – .+ – Google Cloud console$| – Google Cloud console$"}}]},
"cooking.nytimes.com": {"siteName": "NYT Cooking", "rules": [{"match": {"pathContainsRegex": "^/recipes/.+"}, "title": {"removingPattern": " Recipe - NYT Cooking$| - NYT Cooking$"}}]},
"disneyplus.com": {"siteName": "Disney+", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Disney+"}}, {"title": {"removingPattern": " \\| Disney\\+$"}}]},
"docs.github.com": {"siteName": "GitHub Docs", "rules": [{"match": {"pathContainsRegex": "^/.+"}, "title": {"removingPattern": " - GitHub Docs$"}}]},
"docs.google.com": {"siteName": "Google Docs", "rules": [{"match": {"pathContainsRegex": "^/spreadsheets/d/.+"}, "title": {"removingPattern": " - Google Sheets$"}}, {"match": {"pathContainsRegex": "^/document/d/.+"}, "title": {"removingPattern": " - Google Docs$"}}, {"match": {"pathContainsRegex": "^/presentation/d/.+"}, "title": {"removingPattern": " - Google Slides$"}}, {"match": {"pathContainsRegex": "^/forms/d/.+"}, "title": {"removingPattern": " - Google Forms$"}}]},
"app.docusign.com": {"siteName": "DocuSign", "rules": [{"match": {"pathContainsRegex": "^/documents"}, "title": {"removingPattern": " \\| Docusign$| \\| DocuSign$"}}]},
"drive.google.com": {"siteName": "Google Drive", "rules": [{"match": {"pathContainsRegex": "^/drive/(u/[0-9]+/)?my-drive"}, "title": {"always": "My Drive"}}]},
"dropbox.com": {"siteName": "Dropbox", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Dropbox"}}, {"title": {"removingPattern": " - Dropbox$"}}]},
"en.wikipedia.org": {"siteName": "Wikipedia", "rules": [{"match": {"pathContainsRegex": "^/wiki/Main_Page"}, "title": {"always": "Wikipedia"}}, {"match": {"pathContainsRegex": "^/wiki/.+"}, "title": {"removingPattern": " - Wikipedia$"}}]},
"figma.com": {"siteName": "Figma", "rules": [{"match": {"pathEquals": "/files/recent"}, "title": {"always": "Recently Viewed"}}, {"match": {"pathContainsRegex": "^/files/.+"}, "title": {"removingPattern": " – Figma$"}}, {"match": {"pathContainsRegex": "^/file/.+"}, "title": {"removingPattern": " – Figma$"}}, {"match": {"pathEquals": "/"}, "title": {"always": "Figma"}}]},
"ft.com": {"siteName": "Financial Times", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Financial Times"}}, {"title": {"removingPattern": " \\| Financial Times$"}}]},
"github.com": {"siteName": "GitHub", "rules": [{"match": {"pathContainsRegex": "^/.+/pull/[0-9]+"}, "title": {"removingPattern": "\\s+by\\s+[a-zA-Z0-9_.-]+\\s+·.*"}}]},
"mail.google.com": {"siteName": "Gmail", "rules": [{"match": {"fragmentEquals": "inbox"}, "title": {"always": "Gmail"}}, {"match": {"fragmentEquals": "starred"}, "title": {"always": "Starred"}}, {"match": {"fragmentEquals": "snoozed"}, "title": {"always": "Snoozed"}}, {"match": {"fragmentEquals": "sent"}, "title": {"always": "Sent"}}, {"match": {"fragmentEquals": "drafts"}, "title": {"always": "Drafts"}}, {"match": {"fragmentEquals": "imp"}, "title": {"always": "Important"}}, {"match": {"fragmentEquals": "scheduled"}, "title": {"always": "Scheduled"}}, {"match": {"fragmentEquals": "all"}, "title": {"always": "All"}}, {"match": {"fragmentEquals": "spam"}, "title": {"always": "Spam"}}, {"match": {"fragmentEquals": "trash"}, "title": {"always": "Trash"}}, {"match": {"fragmentContainsRegex": "^label/.+"}, "title": {"removingPattern": " - .+$"}}]},
"gmail.com": {"siteName": "Gmail", "rules": [{"title": {"always": "Gmail"}}]},
"google.com": {"siteName": "Google Search", "rules": [{"match": {"pathContainsRegex": "^/search"}, "title": {"removingPattern": " - Google Search$"}}]},
"hire.lever.co": {"siteName": "Lever Hire", "rules": [{"match": {"pathContainsRegex": "^/candidates/.+"}, "title": {"removingPattern": " – Lever Hire$| - Lever Hire$"}}]},
"hulu.com": {"siteName": "Hulu", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Hulu"}}, {"title": {"removingPattern": " \\| Hulu$"}}]},
"justworks.com": {"siteName": "Justworks", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Justworks"}}, {"title": {"removingPattern": " \\| Justworks$"}}]},
"secure.justworks.com": {"siteName": "Justworks", "rules": [{"match": {"pathEquals": "/dashboard"}, "title": {"always": "Justworks"}}, {"match": {"pathEquals": "/payroll"}, "title": {"always": "Payroll"}}, {"match": {"pathEquals": "/benefits"}, "title": {"always": "Benefits"}}, {"match": {"pathEquals": "/time-off"}, "title": {"always": "Time Off"}}, {"match": {"pathEquals": "/directory"}, "title": {"always": "Directory"}}, {"match": {"pathEquals": "/documents"}, "title": {"always": "Documents"}}, {"match": {"pathEquals": "/reports"}, "title": {"always": "Reports"}}, {"match": {"pathEquals": "/settings"}, "title": {"always": "Settings"}}]},
"lever.co": {"siteName": "Lever", "rules": [{"match": {"pathContainsRegex": "^/.+"}, "title": {"removingPattern": " \\| Lever$"}}]},
"linkedin.com": {"siteName": "LinkedIn", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "LinkedIn"}}, {"title": {"removingPatterns": [" \\| LinkedIn$", "^\\([0-9]+\\+?\\)\\s"]}}]},
"maps.google.com": {"siteName": "Google Maps", "rules": [{"match": {"pathContainsRegex": "^/maps"}, "title": {"always": "Google Maps"}}]},
"meet.google.com": {"siteName": "Google Meet", "rules": [{"match": {"pathContainsRegex": "^/landing"}, "title": {"always": "Google Meet"}}]},
"miro.com": {"siteName": "Miro", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Miro"}}, {"title": {"removingPattern": ", Online Whiteboard for Visual Collaboration$| - Miro$"}}]},
"netflix.com": {"siteName": "Netflix", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Netflix"}}, {"title": {"removingPatterns": [" \\| Netflix Official Site$", " - Netflix$"]}}]},
"news.ycombinator.com": {"siteName": "Hacker News", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Hacker News"}}, {"match": {"pathContainsRegex": "^/item"}, "title": {"removingPattern": " \\| Hacker News$"}}]},
"npr.org": {"siteName": "NPR", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "NPR"}}, {"title": {"removingPattern": " : NPR$| - NPR$"}}]},
"nytimes.com": {"siteName": "The New York Times", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "The New York Times"}}, {"title": {"removingPatterns": [" - The New York Times$", "^Opinion \\| "]}}]},
"open.spotify.com": {"siteName": "Spotify", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Spotify"}}, {"title": {"removingPatterns": [" \\| Spotify$", " - song and lyrics by .+$"]}}]},
"reddit.com": {"siteName": "Reddit", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Reddit"}}, {"title": {"removingPatterns": [" : r/[A-Za-z0-9_]+$", " - Reddit$"]}}]},
"robinhood.com": {"siteName": "Robinhood", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Robinhood"}}, {"title": {"removingPattern": " \\| Robinhood$"}}]},
"sheets.google.com": {"siteName": "Google Sheets", "rules": [{"match": {"pathContainsRegex": "^/spreadsheets/.+"}, "title": {"removingPattern": " - Google Sheets$"}}]},
"twitter.com": {"siteName": "Twitter", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Twitter"}}, {"match": {"pathEquals": "/home"}, "title": {"always": "Twitter"}}, {"title": {"removingPatterns": [" / Twitter$", "^\\([0-9]+\\+?\\)\\s", " on Twitter", " - Twitter Search$"]}}]},
"zoom.us": {"siteName": "Zoom", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Zoom"}}, {"title": {"removingPattern": " - Zoom$"}}]},
"weather.com": {"siteName": "Weather", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Weather"}}]},
"web.whatsapp.com": {"siteName": "WhatsApp", "rules": [{"title": {"always": "WhatsApp"}}]},
"youtube.com": {"siteName": "YouTube", "rules": [{"title": {"removingPattern": " - YouTube"}}]},
"zillow.com": {"siteName": "Zillow", "rules": [{"match": {"pathEquals": "/"}, "title": {"always": "Zillow"}}, {"title": {"removingPattern": " \\| Zillow$"}}]}
})rules";
    return text;
}

}  // namespace morvane
