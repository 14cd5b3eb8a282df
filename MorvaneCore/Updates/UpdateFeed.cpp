/*
 * Picks the feed address for an update channel and turns the feed's XML into a list of releases.
 * parseAppcast hands the bytes to expat, whose callbacks share one FeedReader through the
 * user-data pointer: a start tag clears old values, character data gathers, and an end tag stores
 * a field or closes the item into a release. Build strings are ordered by compareNumerically,
 * which isOlder uses.
 */
#include "MorvaneCore/Updates/UpdateFeed.h"

#include <expat.h>

#include <memory>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

UpdateChannel UpdateChannels::fromStored(const std::optional<std::string>& stored) {
    return stored == "stable" ? UpdateChannel::stable : UpdateChannel::new_;
}

std::string_view UpdateChannels::title(UpdateChannel channel) { return channel == UpdateChannel::stable ? "Stable" : "New"; }

std::string UpdateChannels::feedURL(UpdateChannel channel, std::string_view base) {
    if (channel == UpdateChannel::new_) return std::string(base);
    auto slash = base.rfind('/');
    if (slash == std::string_view::npos) return std::string(base);
    std::string_view name = base.substr(slash + 1);
    if (!name.starts_with("appcast")) return std::string(base);
    return std::string(base.substr(0, slash + 1)) + "appcast-stable" + std::string(name.substr(7));
}

std::expected<std::string, std::string> UpdateChannels::checkedFeedURL(UpdateChannel channel, std::string_view base) {
    std::string url = feedURL(channel, base);
    if (!Text::asciiLowercased(url).starts_with("https://"))
        return std::unexpected("The update feed must come over https, not from \u201C" + url + "\u201D.");
    return url;
}

// Walks both strings together, taking a digit run as one unit whenever both sides stand on a
// digit. For "1.10" and "1.9" the "1" and "." tie, then "10" beats "9" and the result is 1.
int compareNumerically(std::string_view a, std::string_view b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t si = i, sj = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            auto ra = a.substr(si, i - si), rb = b.substr(sj, j - sj);
            while (ra.size() > 1 && ra.front() == '0') ra.remove_prefix(1);
            while (rb.size() > 1 && rb.front() == '0') rb.remove_prefix(1);
            // With leading zeros gone the longer run is the larger number, and runs of equal
            // length order as text. Nothing is converted to an integer, so a run of any length
            // cannot overflow; "007" and "7" tie.
            if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
            if (int c = ra.compare(rb)) return c < 0 ? -1 : 1;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // A string that runs out first sorts first: "1.2" comes before "1.2.1".
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

bool AppcastRelease::isOlder(std::string_view than) const { return compareNumerically(build, than) < 0; }

std::optional<std::string> AppcastRelease::diskImageURL() const {
    // The match is exact, so an address ending ".ZIP" or carrying a query after ".zip" gives none.
    if (!archiveURL.ends_with(".zip")) return std::nullopt;
    return archiveURL.substr(0, archiveURL.size() - 4) + ".dmg";
}

namespace {

struct FeedReader {
    std::vector<AppcastRelease> releases;
    bool inItem = false;
    bool inCdata = false;
    std::string text;
    // Optional, so that an element that never appeared differs from one that was empty.
    std::optional<std::string> version, build, archive, signature;
    std::optional<std::int64_t> length;
};

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // Eighteen digits are at most 999999999999999999, which fits in 64 bits, so the loop needs no
    // overflow check. Signs, spaces and empty text give none.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& r = *static_cast<FeedReader*>(data);
    r.text.clear();
    std::string_view element(name);
    if (element == "item") {
        // Every field is reset here, or an item lacking one would inherit it from the item before.
        r.inItem = true;
        r.version.reset();
        r.build.reset();
        r.archive.reset();
        r.signature.reset();
        r.length.reset();
    } else if (element == "enclosure" && r.inItem) {
        // A later enclosure in the same item replaces the earlier one whole, so a signature or
        // length is never paired with another enclosure's address.
        r.archive.reset();
        r.signature.reset();
        r.length.reset();
        // Expat passes names and values alternately and ends the array with a null name.
        for (int i = 0; attributes[i]; i += 2) {
            std::string_view key(attributes[i]);
            if (key == "url") r.archive = attributes[i + 1];
            else if (key == "sparkle:edSignature") r.signature = attributes[i + 1];
            else if (key == "length") r.length = wholeNumber(attributes[i + 1]);
        }
    }
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto& r = *static_cast<FeedReader*>(data);
    std::string_view element(name);
    std::string text = Text::trimmingWhitespaceAndNewlines(r.text);
    if (element == "sparkle:shortVersionString" && r.inItem) r.version = text;
    else if (element == "sparkle:version" && r.inItem) r.build = text;
    else if (element == "item") {
        r.inItem = false;
        // An item without a version, build or enclosure address is dropped without an error.
        // Signature and length may be missing here; UpdateVerify::archive decides what that means.
        if (r.version && r.build && r.archive) r.releases.push_back({*r.version, *r.build, *r.archive, r.signature, r.length});
    }
    r.text.clear();
}

void XMLCALL onCharacters(void* data, const XML_Char* s, int length) {
    auto& r = *static_cast<FeedReader*>(data);
    // Expat may deliver one stretch of text in several calls, so pieces are appended. Text inside
    // CDATA sections is left out.
    if (!r.inCdata) r.text.append(s, static_cast<std::size_t>(length));
}

void XMLCALL onCdataStart(void* data) { static_cast<FeedReader*>(data)->inCdata = true; }
void XMLCALL onCdataEnd(void* data) { static_cast<FeedReader*>(data)->inCdata = false; }

}  // namespace

AppcastParse parseAppcast(std::string_view bytes) {
    FeedReader reader;
    // No namespace processing: "sparkle:version" is matched as written.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) return {{}, "The update feed could not be read: out of memory."};
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);
    XML_SetCdataSectionHandler(parser.get(), onCdataStart, onCdataEnd);
    AppcastParse out;
    // XML_Parse takes its length as an int, so the size is checked before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        out.error = "The update feed is too large.";
        return out;
    }
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_ERROR)
        out.error = "The update feed is not well-formed XML (line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                    XML_ErrorString(XML_GetErrorCode(parser.get())) + ").";
    // Items closed before a parse error are still returned beside it, so a caller must look at
    // error as well as releases.
    out.releases = std::move(reader.releases);
    return out;
}

}  // namespace morvane
