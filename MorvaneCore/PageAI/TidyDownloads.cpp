/*
 * Asks a model for a better download name and turns its reply into one that can be used on disk.
 * Request::make gathers and bounds the facts, instructionsFor and prompt put them into words, and
 * clean reduces the reply to a name with the original extension or refuses it. The caller then
 * settles name clashes, either with unique, which asks a callback, or with renameFile, which does
 * the rename itself.
 */
#include "MorvaneCore/PageAI/TidyDownloads.h"

#include "MorvaneCore/Foundation/RenameToFreeName.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::TidyDownloads {

namespace {

// Ends in a line break because instructions() appends the examples directly after it.
constexpr std::string_view head =
    "I am downloading a file. Rewrite its filename to be helpful, concise and readable. 2-4 words.\n"
    "- Keep informative names mostly the same. For non-informative names, add information from the tab title or "
    "website.\n"
    "- Remove machine-generated cruft, like IDs, (1), (copy), etc.\n"
    "- Clean up messy text, especially dates. Make timestamps concise, human readable, and remove seconds.\n"
    "- Clean up text casing and letter spacing to make it easier to read.\n"
    "Some examples, in the form \"original name, tab title, domain -> new name\"\n";

// Controls other than white space dropped.
std::string withoutControls(std::string_view text) {
    std::string out;
    Text::forEachScalar(text, [&](char32_t c, std::string_view bytes) {
        // Tabs and line breaks stay, since dropping them here would run the words on both sides
        // together.
        if (Text::isControl(c) && !((c >= 0x09 && c <= 0x0D) || c == 0x85)) return;
        out += bytes;
    });
    return out;
}

// Cuts by characters first and then by bytes, because one character can be made of many bytes.
// Both cuts come before the clean-up, so the result may be shorter than the limits allow.
std::string bounded(std::string_view text, std::size_t characters, std::size_t bytes) {
    return Text::joinedWords(withoutControls(Text::graphemePrefixWithinBytes(Text::graphemePrefix(text, characters), bytes)));
}

// Spaces, tabs and quotation marks; line breaks are already gone.
bool trimmedAroundNames(char32_t c) {
    return (Text::isWhitespaceOrNewline(c) && !Text::isLineBreak(c)) || c == U'"' || c == U'\'' || c == 0x201C ||
           c == 0x201D || c == 0x2018 || c == 0x2019 || c == U'`';
}

bool hasLetter(std::string_view text) {
    for (const std::string& character : Text::graphemes(text))
        if (Text::isAlphabetic(Text::firstScalar(character))) return true;
    return false;
}

bool hasWhiteSpace(std::string_view text) {
    for (const std::string& character : Text::graphemes(text))
        if (Text::isWhitespaceOrNewline(Text::firstScalar(character))) return true;
    return false;
}

// The extension keeps its dot, so stem and extension add up to the name again: "a.tar.gz" gives
// "a.tar" and ".gz". A name without a dot has an empty extension.
std::pair<std::string, std::string> stemAndExtension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

}  // namespace

// These go word for word into the instructions, so an edit here changes what the model is told.
// The fields are the file, tab title, site, new name and reason, in that order.
const std::array<Example, 9> examples{{
    {"Zod-1.6.0-41215.dmg", "Zod from Rad Ivedudi Vodozuv", "zod.app", "Zod 1.6.0 41215.dmg", "same info, easier to read"},
    {"swift-chat-main.zip", "huggingface/swift-chat: Mac app to demonstrate swift-transformers", "github.com",
     "swift-chat main.zip", "same info, easier to read"},
    {"folio_option3_6691488.PDF", "Your Guest Stay Folio from the LINE LA 08-14-23", "mail.google.com",
     "Line LA Folio, Aug 14.pdf", "remove ID numbers, make easier to read, add helpful info from tab title"},
    {"image.png", "Feedback: Card border radius - jorim@example.com - Gmail", "mail.google.com",
     "Card border radius feedback.png", "remove non-useful words like 'image', add helpful info from tab title"},
    {"Brooklyn_Bridge_September_2022_008.jpg", "nyc bridges - Google Images", "images.google.com",
     "Brooklyn Bridge Sept 2022.jpg", "keep useful information, clean up formatting, remove '008' ID"},
    {"AdobeStock_184679416.jpg", "ladybug - Google Images", "images.google.com", "Ladybug.jpg",
     "add info from title, remove 'AdobeStock' cruft"},
    {"CleanShot 2023-08-17 at 19.51.05@2x.png", "dogfooding - Rad Ivedudi Vodozuv - Slack", "app.slack.com",
     "CleanShot Aug 17 from dogfooding.png", "keep useful info, trim date, add source from title"},
    {"Screenshot 2023-09-26 at 11.12.18\u202FPM", "DM with Jorim - Twitter", "twitter.com",
     "Sept 26 Screenshot from Jorim.png", "keep useful info, trim date, add source from title"},
    {"image0.png", "Jorim - Slack", "files.slack.com", "Image from Jorim via Slack.png", "add info from title"},
}};

const std::string& instructions() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string text = [] {
        std::string out(head);
        for (std::size_t i = 0; i < examples.size(); ++i) {
            const Example& e = examples[i];
            out += (i ? "\n" : "") + std::string("- '") + std::string(e.file) + "', '" + std::string(e.title) + "', '" +
                   std::string(e.site) + "' -> '" + std::string(e.name) + "' (" + std::string(e.why) + ")";
        }
        return out;
    }();
    return text;
}

// The language is added to a copy, which leaves the shared text the same for every request.
std::string instructionsFor(const Request& request) {
    return instructions() + "\nWrite responses (but not JSON keys) in " + request.responseLanguage;
}

Source Source::from(const TabData& tab, const TabData* referrer) {
    std::string title = bounded(tab.savedTitle, 256, 768);
    // Tested after bounding, so a title made only of control characters also falls back to the
    // referrer.
    if (title.empty() && referrer) title = bounded(referrer->savedTitle, 256, 768);
    return {title, bounded(tab.url, 1024, 2048)};
}

Request Request::make(std::string_view file, const std::optional<Source>& source, std::string_view downloadURL,
                      std::string_view language) {
    Request request;
    request.file = bounded(file, 128, 512);
    request.sourceTitle = source ? source->title : "";
    // The page the download came from says more than the file's own address, which is used only
    // when there is no source or its address is empty.
    std::string address = bounded(source && !source->url.empty() ? std::string_view(source->url) : downloadURL, 1024, 2048);
    // An address that does not parse or has no host is kept whole as the domain, within the limits
    // below.
    std::string domain = address;
    if (auto url = URL::parse(address))
        if (auto host = url->host()) domain = Text::lowercased(*host);
    request.sourceDomain = bounded(domain, 512, 1024);
    request.responseLanguage = bounded(language, 64, 128);
    if (request.responseLanguage.empty()) request.responseLanguage = "English";
    return request;
}

std::string prompt(const Request& request) {
    return "Original filename: '" + request.file + "'\nSource tab title: '" + request.sourceTitle + "'\nSource domain: '" +
           request.sourceDomain + "'";
}

std::optional<std::string> clean(std::string_view reply, std::string_view original) {
    std::string line;
    for (const std::string& character : Text::graphemes(reply)) {
        // Empty lines before the name are skipped, and the first break after some text ends it.
        if (!Text::isLineBreak(Text::firstScalar(character)))
            line += character;
        else if (!line.empty())
            break;
    }
    std::string name = Text::trimmingScalars(withoutControls(line), &trimmedAroundNames);
    for (char& c : name)
        if (c == '/' || c == ':') c = '-';
    name = Text::joinedWords(name);

    // Removes an extension the model wrote, as the original one is added below. "Trip.pdf" becomes
    // "Trip" and "Report." becomes "Report", but "Zod 1.6.0" stays because "0" has no letter, and
    // "Mr. Smith" because a space follows the dot.
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos) {
        std::string_view after = std::string_view(name).substr(dot + 1);
        if (after.empty() || (!hasWhiteSpace(after) && hasLetter(after))) name.erase(dot);
    }
    // A reply of just ".pdf" is empty by now, and a leading dot would hide the file on Unix
    // systems.
    if (name.empty() || name.starts_with(".")) return std::nullopt;
    name += stemAndExtension(original).second;
    // Checked with the extension in place, so it counts: 78 characters plus ".pdf" make 82 and are
    // refused.
    if (Text::graphemeCount(name) > 80 || name.size() > 255 || Text::canonicallyEquivalent(name, original)) return std::nullopt;
    return name;
}

std::optional<std::string> unique(std::string_view name, const std::function<bool(std::string_view)>& existing) {
    if (!existing(name)) return std::string(name);
    auto [stem, extension] = stemAndExtension(name);
    // Numbers go before the extension, so "a.pdf" is followed by "a (1).pdf".
    for (int n = 1; n <= 100; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!existing(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> renameFile(const std::filesystem::path& file, std::string_view name) {
    auto [stem, extension] = stemAndExtension(name);
    const std::filesystem::path folder = file.parent_path();
    // Attempt 1 is the plain name and attempt n carries the number n - 1, so attempt 101 tries
    // "(100)" and the next one gives up, the same range as in unique.
    return renameToFreeName(file, [&](int n) -> std::optional<std::filesystem::path> {
        if (n == 1) return folder / std::string(name);
        if (n > 101) return std::nullopt;
        return folder / (stem + " (" + std::to_string(n - 1) + ")" + extension);
    });
}

}  // namespace morvane::TidyDownloads
