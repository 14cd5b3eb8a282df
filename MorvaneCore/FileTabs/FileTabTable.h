#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentFormat.h"

namespace morvane {

// A CSV or TSV file as the table viewer shows it: every row as wide as the widest.
struct FileTabTable {
    static constexpr std::size_t sizingRows = 200;  // rows after the header that size and classify
    static constexpr double minColumn = 96, maxColumn = 320;

    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    FileTabTable() = default;
    FileTabTable(std::vector<std::string> header, std::vector<std::vector<std::string>> rows)
        : header(std::move(header)), rows(std::move(rows)) {}
    // Tabs for TSV, else the delimiter the text suggests.
    static FileTabTable fromText(std::string_view text, AttachmentFormat format);
    static FileTabTable fromData(std::string_view bytes, AttachmentFormat format);

    std::size_t columns() const { return header.size(); }
    // 28 + 7.2 points a character of the longest line, within 96…320.
    std::vector<double> columnWidths() const;
    // At least four fifths of the non-blank values look like numbers.
    std::vector<bool> numericColumns() const;
    bool operator==(const FileTabTable&) const = default;
};

namespace FileTabMarkdown {
struct Task {
    bool done = false;
    std::string text;
    bool operator==(const Task&) const = default;
};
// "[ ] text" or "[x] text" after trimming; a list marker in front makes it no task.
std::optional<Task> task(std::string_view line);
}  // namespace FileTabMarkdown

namespace FileTabZoom {
inline constexpr std::array<double, 17> steps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4, 5};
inline constexpr double minimum = 0.25, maximum = 5;
// Shows the whole image, never enlarging a small one.
double fit(double imageWidth, double imageHeight, double boxWidth, double boxHeight);
double zoomIn(double factor);
double zoomOut(double factor);
double clamp(double factor);
// "125%"; a factor that is not finite reads "100%".
std::string percent(double factor);
}  // namespace FileTabZoom

}  // namespace morvane
