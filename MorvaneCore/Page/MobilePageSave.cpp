#include "MorvaneCore/Page/MobilePageSave.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/TextFolding.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MobilePageSave {

std::string_view title(Format format) {
    static constexpr std::array<std::string_view, 4> titles{"PDF", "Markdown", "Web archive", "Image"};
    return titles[static_cast<std::size_t>(format)];
}

std::string_view fileExtension(Format format) {
    static constexpr std::array<std::string_view, 4> extensions{"pdf", "md", "webarchive", "png"};
    return extensions[static_cast<std::size_t>(format)];
}

std::string_view typeIdentifier(Format format) {
    static constexpr std::array<std::string_view, 4> types{"com.adobe.pdf", "net.daringfireball.markdown", "com.apple.webarchive", "public.png"};
    return types[static_cast<std::size_t>(format)];
}

std::string_view title(Amount amount) {
    static constexpr std::array<std::string_view, 3> titles{"Whole page", "Reader text only", "What is on screen"};
    return titles[static_cast<std::size_t>(amount)];
}

std::string_view title(Destination destination) {
    return destination == Destination::downloads ? "Files \u203A Downloads" : "Choose in Files\u2026";
}

std::vector<Amount> amounts(Format format) {
    switch (format) {
        case Format::pdf: return {Amount::wholePage, Amount::readerText, Amount::onScreen};
        case Format::markdown: return {Amount::wholePage, Amount::readerText};
        case Format::webArchive: return {Amount::wholePage};
        case Format::image: return {Amount::wholePage, Amount::onScreen};
    }
    return {Amount::wholePage};
}

Amount amount(Amount chosen, Format format) {
    const auto allowed = amounts(format);
    return std::find(allowed.begin(), allowed.end(), chosen) != allowed.end() ? chosen : Amount::wholePage;
}

std::string detail(Amount amount, Format format, std::optional<int> pages) {
    std::string count;
    if (pages && *pages >= 1) count = *pages == 1 ? "1 page" : std::to_string(*pages) + " pages";
    auto withCount = [&](std::string text) { return count.empty() ? text : text + ", " + count; };
    switch (format) {
        case Format::pdf:
            if (amount == Amount::wholePage) return withCount("As it looks");
            if (amount == Amount::readerText) return withCount("Headline, text and pictures");
            return "One page";
        case Format::markdown:
            if (amount == Amount::wholePage) return "All its text, headings, lists and links";
            if (amount == Amount::readerText) return "Headline, text and picture links";
            return "Not in Markdown";
        case Format::webArchive:
            if (amount == Amount::wholePage) return "As it looks, with its pictures, to open offline";
            return "A web archive is always the whole page";
        case Format::image:
            if (amount == Amount::wholePage) return "As it looks, one tall picture";
            if (amount == Amount::readerText) return "Not in Image";
            return "One picture";
    }
    return {};
}

namespace {

bool isApostrophe(std::string_view character) { return character == "'" || character == "\u2019"; }

// Runs of lower-case letters and digits joined by single hyphens, at most `maxStem` characters.
std::optional<std::string> slug(std::string_view text) {
    std::string folded = Text::lowercased(Text::diacriticAndWidthFolded(text));
    std::vector<std::string> out;  // characters, for counting and cutting
    bool pending = false;
    for (auto& character : Text::graphemes(folded)) {
        const char32_t first = Text::firstScalar(character);
        if (Text::isAlphabetic(first) || Text::isNumeric(first)) {
            if (pending && !out.empty()) out.emplace_back("-");
            out.push_back(std::move(character));
            pending = false;
        } else if (!isApostrophe(character)) {
            pending = true;
        }
    }
    if (out.empty()) return std::nullopt;
    if (out.size() > maxStem) {
        out.resize(maxStem);
        auto lastHyphen = std::find(out.rbegin(), out.rend(), "-");
        if (lastHyphen != out.rend() && static_cast<std::size_t>(out.rend() - lastHyphen - 1) >= 40) out.resize(static_cast<std::size_t>(out.rend() - lastHyphen - 1));
    }
    std::string joined;
    for (const auto& character : out) joined += character;
    return joined;
}

}  // namespace

std::optional<std::string> hostWithoutWWW(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    auto parsed = URL::parse(*url);
    if (!parsed) return std::nullopt;
    auto host = parsed->host();
    if (!host || host->empty()) return std::nullopt;
    if (host->starts_with("www.")) host->erase(0, 4);
    return host;
}

namespace {

bool endsWithIgnoringASCIICase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && Text::asciiLowercased(name.substr(name.size() - suffix.size())) == suffix;
}

}  // namespace

std::string stem(const std::optional<std::string>& title, const std::optional<std::string>& url) {
    if (title)
        if (auto made = slug(*title)) return *made;
    if (auto host = hostWithoutWWW(url)) {
        std::replace(host->begin(), host->end(), '.', '-');
        if (auto made = slug(*host)) return *made;
    }
    return "page";
}

std::string fileName(const std::optional<std::string>& title, const std::optional<std::string>& url, Format format) {
    return stem(title, url) + "." + std::string(fileExtension(format));
}

std::optional<std::string> typedName(std::string_view typed, const std::optional<std::string>& title, const std::optional<std::string>& url) {
    const std::string made = stem(title, url);
    for (Format format : allCases<Format>())
        if (typed == made + "." + std::string(fileExtension(format))) return std::nullopt;
    return std::string(typed);
}

std::string finishedName(std::string_view typed, std::string_view made, Format format) {
    std::string name = Text::trimmingWhitespaceAndNewlines(typed);
    std::replace(name.begin(), name.end(), '/', '-');
    std::replace(name.begin(), name.end(), ':', '-');
    name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
    for (Format each : allCases<Format>()) {
        const std::string extension = "." + std::string(fileExtension(each));
        if (endsWithIgnoringASCIICase(name, extension)) name.resize(name.size() - extension.size());
    }
    name = Text::trimmingWhitespace(name);
    if (name.empty()) return std::string(made);
    return name + "." + std::string(fileExtension(format));
}

Size paperSize(const std::optional<std::string>& regionCode) {
    static constexpr std::array<std::string_view, 16> letterRegions{"US", "CA", "MX", "PH", "CL", "CO", "VE", "GT",
                                                                    "PR", "CR", "PA", "DO", "SV", "NI", "BZ", "BO"};
    const std::string region = Text::uppercased(regionCode.value_or(""));
    if (std::find(letterRegions.begin(), letterRegions.end(), region) != letterRegions.end()) return {612, 792};
    return {595.2, 841.8};
}

double imageScale(Size contentSize, double screenScale) {
    if (!(contentSize.width > 0) || !(contentSize.height > 0)) return screenScale;
    const double scale = std::min({screenScale, maxSide / std::max(contentSize.width, contentSize.height),
                                   std::sqrt(maxPixels / (contentSize.width * contentSize.height))});
    return scale > 0.25 ? scale : 0.25;
}

}  // namespace morvane::MobilePageSave

namespace morvane::MobilePrint {

bool canPrint(const std::optional<std::string>& url) {
    if (!url) return false;
    auto parsed = URL::parse(*url);
    if (!parsed || !parsed->scheme()) return false;
    for (std::string_view scheme : {"http", "https", "file", "data", "blob"})
        if (parsed->hasScheme(scheme)) return true;
    return false;
}

std::string jobName(const std::optional<std::string>& title, const std::optional<std::string>& url) {
    if (title) {
        std::string trimmed = Text::trimmingWhitespaceAndNewlines(*title);
        if (!trimmed.empty()) return trimmed;
    }
    if (auto host = MobilePageSave::hostWithoutWWW(url)) return *host;
    return "Page";
}

}  // namespace morvane::MobilePrint
