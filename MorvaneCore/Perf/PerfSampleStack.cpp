/*
 * Reads the text output of a process sampler and condenses the main thread's call tree into short
 * indented lines. It splits the text into lines, finds the main thread's header to learn the total
 * sample count, then walks the tree lines below it until one no longer fits the pattern. Header
 * and frames go through the same number parser, whose column also gives a frame's depth.
 */
#include "MorvaneCore/Perf/PerfSampleStack.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

struct LeadingCount {
    std::int64_t count = 0;
    std::int64_t column = 0;  // in characters
    std::string_view rest;
};

// Judges a character by its first code point. Letter and other numbers, such as "½", count as
// numeric too, not only decimal digits.
bool isNumeric(std::string_view character) {
    UChar32 c = 0;
    std::int32_t at = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(character.data()), at, static_cast<std::int32_t>(character.size()), c);
    if (c < 0) return false;
    auto type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Finds the first run of numeric characters. The column counts characters while the offset counts
// bytes, since the slices need bytes and the depth needs visible positions. "    + 42 start" gives
// count 42, column 6 and rest " start".
std::optional<LeadingCount> leadingCount(std::string_view line) {
    // Only lines with a non-ASCII byte need character counting.
    const bool ascii = std::ranges::all_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::vector<std::string> characters;
    if (!ascii) characters = Text::graphemes(line);
    const std::size_t n = ascii ? line.size() : characters.size();
    auto character = [&](std::size_t i) { return ascii ? line.substr(i, 1) : std::string_view(characters[i]); };

    std::size_t first = 0, offset = 0;
    while (first < n && !isNumeric(character(first))) offset += character(first++).size();
    if (first == n) return std::nullopt;
    std::size_t end = first, runBytes = 0;
    while (end < n && isNumeric(character(end))) runBytes += character(end++).size();
    // Cut from `line`, not from `characters`, which is gone after the return; `rest` likewise
    // points into the caller's text.
    std::string_view digits = line.substr(offset, runBytes);
    std::int64_t count = 0;
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // The whole run must be one number in range: "1²" is a single numeric run, but parsing stops
    // after the 1, so the line is rejected. An overflowing count is rejected too.
    if (error != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
    return LeadingCount{count, static_cast<std::int64_t>(first), line.substr(offset + runBytes)};
}

std::string symbol(std::string_view frame) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!frame.empty() && isBlank(frame.front())) frame.remove_prefix(1);
    while (!frame.empty() && isBlank(frame.back())) frame.remove_suffix(1);
    std::string out;
    // Drops whatever follows the library name: "start  (in dyld) + 1" becomes "start [dyld]".
    if (auto in = frame.find("  (in "); in != std::string_view::npos) {
        auto library = frame.substr(in + 6);
        library = library.substr(0, library.find(')'));
        out = std::string(frame.substr(0, in)) + " [" + std::string(library) + "]";
    } else {
        out = std::string(frame);
    }
    return Text::graphemePrefix(out, 160);
}

}  // namespace

std::vector<std::string> PerfSampleStack::mainThread(std::string_view text, double minShare, int limit) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    std::size_t i = 0;
    std::int64_t total = 0;
    for (; i < lines.size(); ++i) {
        // A line that names the thread but holds no readable number is passed over, and the search
        // goes on.
        if (!lines[i].contains("com.apple.main-thread")) continue;
        if (auto header = leadingCount(lines[i])) {
            total = header->count;
            break;
        }
    }
    std::vector<std::string> out;
    if (i == lines.size()) return out;

    std::optional<std::int64_t> baseColumn;
    for (++i; i < lines.size(); ++i) {
        if (!lines[i].starts_with("    +")) break;
        auto frame = leadingCount(lines[i]);
        if (!frame) break;
        if (out.empty()) baseColumn = frame->column;  // the first frame taken sets the base
        // With 200 samples in total and a share of 0.05, frames below 10 are skipped. The base
        // column is reset until a frame is kept, so the first line of the result has depth 0.
        if (total <= 0 || minShare * static_cast<double>(total) > static_cast<double>(frame->count)) continue;
        // Two columns make one level: with base 6, a count at column 10 is indented by 2 spaces.
        // Frames left of the base are held at 0.
        std::int64_t depth = std::clamp<std::int64_t>((frame->column - *baseColumn) / 2, 0, 30);
        out.push_back(std::string(static_cast<std::size_t>(depth), ' ') + std::to_string(frame->count) + " " + symbol(frame->rest));
        if (static_cast<std::int64_t>(out.size()) >= limit) break;
    }
    return out;
}

}  // namespace morvane
