/*
 * Declares an editor that takes a workbook's bytes, exposes one selected sheet as parsed rows, and
 * hands back new package bytes. Instances come from the static open, since the constructor is
 * private; reading and writing then work on the state of the selected sheet. Failures travel in
 * std::expected with an AttachmentReadError, so a caller must test a result before using it.
 * render, updatedDimension and save are const and leave the editor's own rows as they are.
 */
#pragma once
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {

// Edits one worksheet of a template workbook as text: the sheet part is cut into head,
// rows and tail; only rows that are written to are rebuilt, and every other part of the
// package is copied unchanged when it is saved.
class XLSXEditor {
public:
    struct Sheet {
        std::string name;
        std::string path;  // the package entry that holds the sheet
        bool hidden = false;
        // Name, path and hidden are compared together, so two sheets that differ in visibility
        // alone are unequal.
        bool operator==(const Sheet&) const = default;
    };

    struct Cell {
        long column = 0;
        std::string xml;
        std::optional<std::string> style;
        bool hasValue = false;
        bool hasFormula = false;
        std::string text;
    };

    struct Row {
        long index = 0;
        std::string tag;
        bool selfClosing = false;
        std::vector<Cell> cells;
        std::string original;
        bool dirty = false;
    };

    struct ColumnStyle {
        long min = 0;
        long max = 0;
        std::string style;
    };

    using Table = std::vector<std::vector<std::string>>;

    // Grids past this many cells are refused rather than built.
    static constexpr long long maxTableCells = 10'000'000;

    static std::expected<XLSXEditor, AttachmentReadError> open(std::string bytes);

    const std::vector<Sheet>& sheets() const { return sheets_; }
    const Sheet& sheet() const { return sheet_; }
    std::expected<void, AttachmentReadError> select(std::string_view nameOrNumber);

    long lastFilledRow() const;
    std::optional<long> headerRow() const;
    std::map<long, std::string> headers() const;
    std::expected<Table, AttachmentReadError> table() const;

    // Writing.
    std::expected<void, AttachmentReadError> set(std::string_view ref, std::string_view value);
    std::expected<void, AttachmentReadError> set(CellRef ref, std::string_view value,
                                                 const std::optional<std::string>& header);
    // Three outcomes are possible: an error, success with a pair of longs, or success with an
    // empty optional. Test the expected first and the optional inside it second.
    std::expected<std::optional<std::pair<long, long>>, AttachmentReadError> append(const Table& rows);
    std::optional<std::string> columnStyle(long column) const;
    std::string render() const;
    std::string updatedDimension(std::string_view head) const;
    std::expected<std::string, AttachmentReadError> save() const;

    // Read-only views for callers and tests.
    const std::vector<Row>& rows() const { return rows_; }
    const std::string& head() const { return head_; }
    const std::string& tail() const { return tail_; }
    const std::string& prefix() const { return prefix_; }
    const std::set<long>& textStyles() const { return textStyles_; }
    const std::vector<ColumnStyle>& columnStyles() const { return columnStyles_; }
    bool changed() const { return changed_; }

    static std::set<long> textStyles(const ZipArchive& zip);
    static std::string unescape(std::string_view text);
    // An optional result lets a caller tell an absent attribute from one that is present but
    // empty.
    static std::optional<std::string> attr(std::string_view name, std::string_view tag);

private:
    explicit XLSXEditor(ZipArchive zip) : zip_(std::move(zip)) {}

    std::expected<void, AttachmentReadError> load(const Sheet& sheet);
    void parseCols(std::string_view head);
    // Being const, this cannot touch rows_; the parsed rows reach the editor only if the caller
    // stores the result, so a parse error by itself leaves the old rows in place.
    std::expected<std::vector<Row>, AttachmentReadError> parseRows(std::string_view text) const;
    std::expected<std::vector<Cell>, AttachmentReadError> parseCells(std::string_view text, long row) const;
    bool closesWithin(std::string_view cellContent) const;
    std::optional<std::size_t> findTag(std::string_view name, std::string_view text, std::size_t from = 0) const;
    std::string cellText(std::string_view content, std::string_view type) const;
    std::string renderRow(const Row& row) const;

    std::vector<Sheet> sheets_;
    // A copy rather than a pointer into sheets_, so it stays valid when the editor is copied or
    // moved.
    Sheet sheet_;
    // The archive keeps its bytes behind a shared pointer, so copying an editor copies the parsed
    // rows but not the package data.
    ZipArchive zip_;
    std::vector<std::string> strings_;
    std::set<long> textStyles_;
    std::string head_;
    std::string tail_;
    std::string prefix_;
    std::vector<Row> rows_;
    std::vector<ColumnStyle> columnStyles_;
    bool changed_ = false;
};

}  // namespace morvane
