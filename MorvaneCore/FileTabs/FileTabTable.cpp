/*
 * Turns delimited text into a rectangular table and measures its columns, recognises Markdown task
 * lines, and steps the zoom factor of an image. Table bytes are decoded, split into records and
 * padded to one width before the first record becomes the header. The column measurements index
 * the rows by the header's width, so they rely on that padding.
 */
#include "MorvaneCore/FileTabs/FileTabTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

FileTabTable FileTabTable::fromText(std::string_view text, AttachmentFormat format) {
    char delimiter = format == AttachmentFormat::tsv ? '\t' : DelimitedText::sniffDelimiter(text);
    auto records = DelimitedText::parse(text, delimiter, std::numeric_limits<std::size_t>::max());
    std::size_t width = 0;
    for (const auto& r : records) width = std::max(width, r.size());
    // Padding includes the header: a header of two cells above a row of three gains an empty third
    // cell. Without it, rows[r][c] could run past a short row, and a table built through the
    // constructor must keep the same rule.
    for (auto& r : records) r.resize(width);
    FileTabTable table;
    if (records.empty()) return table;
    table.header = std::move(records.front());
    // Needs the empty check above, because begin() + 1 must exist; a lone record leaves a header
    // and no rows.
    table.rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
    return table;
}

FileTabTable FileTabTable::fromData(std::string_view bytes, AttachmentFormat format) {
    return fromText(AttachmentText::decode(bytes), format);
}

namespace {
// Characters of the longest line; CR LF is one character and does not split.
std::size_t longestLine(std::string_view text) {
    std::size_t longest = 0, run = 0;
    for (const auto& character : Text::graphemes(text)) {
        if (character == "\n") {
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    // The last line has no newline after it, so it is compared here: "ab\ncde" gives 2 in the loop
    // and 3 at the end.
    return std::max(longest, run);
}

UChar32 firstScalar(std::string_view character) {
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), i, std::int32_t(character.size()), c);
    return c;
}

bool looksNumeric(std::string_view value) {
    bool digit = false;
    for (const auto& character : Text::graphemes(value)) {
        // Only the first scalar of a character is tested, and the numeric type also covers digits
        // of other scripts and fractions. "1,234.50" passes, "12%" fails on the percent sign, and
        // "-" alone fails for want of a digit.
        if (u_getIntPropertyValue(firstScalar(character), UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            digit = true;
        } else if (character.size() != 1 || std::string_view(" +-().,/:").find(character[0]) == std::string_view::npos) {
            return false;
        }
    }
    return digit;
}
}  // namespace

std::vector<double> FileTabTable::columnWidths() const {
    std::vector<double> widths;
    std::size_t sized = std::min(rows.size(), sizingRows);
    for (std::size_t c = 0; c < columns(); ++c) {
        std::size_t longest = longestLine(header[c]);
        for (std::size_t r = 0; r < sized; ++r) longest = std::max(longest, longestLine(rows[r][c]));
        // Nine characters give 92.8, raised to 96; ten give 100; forty-one give 323.2, cut to 320.
        widths.push_back(std::clamp(28 + 7.2 * double(longest), minColumn, maxColumn));
    }
    return widths;
}

std::vector<bool> FileTabTable::numericColumns() const {
    std::vector<bool> numeric;
    std::size_t sized = std::min(rows.size(), sizingRows);
    for (std::size_t c = 0; c < columns(); ++c) {
        std::size_t values = 0, numbers = 0;
        for (std::size_t r = 0; r < sized; ++r) {
            std::string value = Text::trimmingWhitespace(rows[r][c]);
            if (value.empty()) continue;
            ++values;
            if (looksNumeric(value)) ++numbers;
        }
        // Whole-number form of the four-fifths test: 4 of 5 gives 40 against 40 and passes, 3 of 4
        // gives 30 against 32 and fails. Without values > 0, a blank column would pass as 0
        // against 0.
        numeric.push_back(values > 0 && numbers * 10 >= values * 8);
    }
    return numeric;
}

std::optional<FileTabMarkdown::Task> FileTabMarkdown::task(std::string_view line) {
    std::string trimmed = Text::trimmingWhitespace(line);
    auto characters = Text::graphemes(trimmed);
    // The size test comes first because characters[2] is read next. "[x]" alone is a task with
    // empty text, and no space is needed after the bracket.
    if (characters.size() <= 2 || characters[0] != "[" || characters[2] != "]") return std::nullopt;
    bool done = false;
    if (characters[1] == "x" || characters[1] == "X") done = true;
    else if (characters[1] != " ") return std::nullopt;
    std::string rest;
    for (std::size_t i = 3; i < characters.size(); ++i) rest += characters[i];
    return Task{done, Text::trimmingWhitespace(rest)};
}

double FileTabZoom::fit(double imageWidth, double imageHeight, double boxWidth, double boxHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return 1;
    // The tighter side decides: 1600 by 900 in a box of 800 by 600 gives the smaller of 0.5 and
    // 0.67, so 0.5.
    double scale = std::min(boxWidth / imageWidth, boxHeight / imageHeight);
    return scale < 1 ? scale : 1;
}

double FileTabZoom::zoomIn(double factor) {
    for (double step : steps)
        if (step > factor + 0.001) return step;
    return maximum;
}

double FileTabZoom::zoomOut(double factor) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < factor - 0.001) return *it;
    return minimum;
}

double FileTabZoom::clamp(double factor) { return std::clamp(factor, minimum, maximum); }

std::string FileTabZoom::percent(double factor) {
    // llround has no defined result for infinity or NaN, so these must leave first.
    if (!std::isfinite(factor)) return "100%";
    return std::to_string(std::llround(factor * 100)) + "%";
}

}  // namespace morvane
