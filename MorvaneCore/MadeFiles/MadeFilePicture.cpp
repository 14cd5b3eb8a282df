/*
 * Builds a small preview value from the opening text of a file, with one reader for each artifact
 * kind that has something to show. make() picks the reader by kind. The document and deck readers
 * walk the text line by line from the top, stop once they have what the preview holds, and pass
 * their lines through plainWords(). The sheet reader works on parsed records, and the page reader
 * on tag positions. start() is a separate step for cutting raw bytes to the read limit, since
 * make() does not cut its input.
 */
#include "MorvaneCore/MadeFiles/MadeFilePicture.h"

#include <algorithm>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// The pieces are views into the text passed in, so that text must outlive them. Empty text gives
// one empty piece, and a final line feed gives an empty last one.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        auto lf = text.find('\n', at);
        out.push_back(text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at));
        if (lf == std::string_view::npos) break;
        at = lf + 1;
    }
    return out;
}

// The search resumes where the erased mark stood, so "****" goes in two steps. An empty mark would
// match for ever, so it must not be passed.
void removeAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

MadeFilePicture::Doc doc(std::string_view text) {
    MadeFilePicture::Doc picture;
    bool tookTitle = false;
    for (auto raw : lines(text)) {
        std::string line = Text::trimmingWhitespace(raw);
        if (line.empty() || line.starts_with("```") || line.starts_with("---")) continue;
        // Only a heading met before any body line becomes the title. Later headings are kept as
        // ordinary lines.
        if (!tookTitle && picture.lines.empty() && line.starts_with('#')) {
            picture.title = MadeFilePicture::plainWords(line);
            tookTitle = true;
            continue;
        }
        std::string words = MadeFilePicture::plainWords(line);
        if (words.empty()) continue;
        picture.lines.push_back(std::move(words));
        // The title does not count towards this limit.
        if (picture.lines.size() == MadeFilePicture::docLines) break;
    }
    return picture;
}

MadeFilePicture::Sheet sheet(std::string_view text) {
    MadeFilePicture::Sheet picture;
    auto records = DelimitedText::parse(text, DelimitedText::sniffDelimiter(text));
    if (records.empty()) return picture;
    std::size_t width = 0;
    for (const auto& r : records) width = std::max(width, r.size());
    // Short records are padded with empty cells to the widest one, so the header and all rows have
    // equal length: records of 3, 2 and 4 cells all become 4.
    for (auto& r : records) r.resize(width);
    picture.header = std::move(records.front());
    // The 1 skips the header. With 10 records min(9, 6) gives rows 1 to 6; with the header alone
    // the range is empty.
    auto last = records.begin() + 1 + std::ptrdiff_t(std::min(records.size() - 1, MadeFilePicture::sheetRows));
    picture.rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(last));
    return picture;
}

MadeFilePicture::Deck deck(std::string_view text) {
    std::optional<std::string> kicker, title, subtitle;
    for (auto raw : lines(text)) {
        std::string line = Text::trimmingWhitespace(raw);
        // A rule ahead of the title is passed over, while one after it ends the title slide.
        if (line == "---") {
            if (title) break;
            continue;
        }
        if (line.empty() || line.starts_with("<!--") || line.starts_with("Notes:")) continue;
        if (line.starts_with("### ")) {
            if (!title && !kicker) kicker = MadeFilePicture::plainWords(line);
            continue;
        }
        if (line.starts_with("# ") || line.starts_with("## ")) {
            if (!title) title = MadeFilePicture::plainWords(line);
            continue;
        }
        if (!title || subtitle) continue;
        if (line.starts_with('!')) continue;
        subtitle = MadeFilePicture::plainWords(line);
    }
    return {kicker, title.value_or("Untitled"), subtitle};
}

std::optional<std::string> element(std::string_view text, std::string_view name) {
    // Letter case is ignored by searching an ASCII-lowered copy of the same length.
    const std::string lower = Text::asciiLowercased(text);
    auto open = lower.find("<" + std::string(name));
    if (open == std::string::npos) return std::nullopt;
    auto close = lower.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    auto end = lower.find("</" + std::string(name) + ">", close);
    if (end == std::string::npos) return std::nullopt;
    static const Regex tags = *Regex::compile("<[^>]+>");
    // Positions found in the lowered copy cut the original text, so the words keep their letter
    // case: "<TITLE>Hi <b>you</b></TITLE>" gives "Hi you".
    std::string inner = Text::trimmingWhitespaceAndNewlines(tags.replacingMatches(text.substr(close + 1, end - close - 1), ""));
    if (inner.empty()) return std::nullopt;
    return inner;
}

}  // namespace

std::string MadeFilePicture::plainWords(std::string_view line) {
    std::string text(line);
    // Marks are peeled one at a time with a trim after each, so "> - ## Plan" ends as "Plan".
    while (!text.empty() && std::string_view("#>-*+").find(text.front()) != std::string_view::npos)
        text = Text::trimmingWhitespace(std::string_view(text).substr(1));
    static const Regex link = *Regex::compile(R"(\[([^\]]*)\]\([^)]*\))");
    text = link.replacingMatches(text, "$1");
    removeAll(text, "**");
    removeAll(text, "__");
    removeAll(text, "`");
    return Text::trimmingWhitespace(text);
}

std::string_view MadeFilePicture::start(std::string_view bytes) {
    if (bytes.size() <= readLimit) return bytes;
    // bytes[cut] is the first byte left out. If a three-byte character starts at 4095, the cut
    // moves from 4096 to 4095.
    std::size_t cut = readLimit;
    // Back off to the first byte of the character the limit falls in.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    return bytes.substr(0, cut);
}

MadeFilePicture MadeFilePicture::make(std::optional<ArtifactKind> kind, std::string_view text) {
    if (!kind) return {File{}};
    switch (*kind) {
        case ArtifactKind::doc: return {doc(text)};
        case ArtifactKind::sheet: return {sheet(text)};
        case ArtifactKind::deck: return {deck(text)};
        case ArtifactKind::page: {
            auto title = element(text, "title");
            // The first heading stands in when the title is absent or has no words.
            if (!title) title = element(text, "h1");
            return {Page{title.value_or("Page")}};
        }
    }
    return {File{}};
}

}  // namespace morvane
