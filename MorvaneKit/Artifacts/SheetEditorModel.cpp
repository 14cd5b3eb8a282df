/*
 * Turns taps, drags, keys and menu commands into changes of a grid of cells, and hands the result
 * to the session as whole text. Changes to the grid's contents run through changeStep, which tries
 * them on a copy and then refreshes the measured widths, the column count and the selection. An
 * open cell field is known by its number, and the commands here commit it first, because its draft
 * belongs to the coordinates as they were before the command. The selection lives here and is
 * copied to the session by publish, while notify tells the view to draw. Export works from the
 * session's text instead of the grid.
 */
#include "MorvaneKit/Artifacts/SheetEditorModel.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneKit/Artifacts/ArtifactFolders.h"
#include "MorvaneKit/Platform/Worker.h"

namespace morvane {

SheetEditorModel::SheetEditorModel(std::shared_ptr<PadArtifactSession> session) : session_(std::move(session)) {}

double SheetEditorModel::width(std::int64_t column) const {
    return column >= 0 && column < std::int64_t(widths.size()) ? widths[std::size_t(column)] : 96;
}

bool SheetEditorModel::isNumeric(std::int64_t column) const {
    return column >= 0 && column < std::int64_t(numeric.size()) && numeric[std::size_t(column)];
}

std::set<std::int64_t> SheetEditorModel::touched() const {
    const auto& change = session_->change.get();
    if (!change) return {};
    // The set is worked out again when the session's change or the grid version differs from those
    // it was made for. measure() raises the version, so an edit that moves records also drops the
    // cached set. touchedFor_ starts at -1 and the version at 0.
    if (!touched_ || touchedFor_ != gridVersion_ || touched_->first != change) {
        touched_.emplace(change, grid.touchedRecords(*change));
        touchedFor_ = gridVersion_;
    }
    return touched_->second;
}

std::string SheetEditorModel::stripLabel() const {
    // The header has row -1 and so no data address of its own; its label is the column's letters
    // with a fixed 1.
    if (editing && editing->row < 0) return CellRef::letters(long(editing->column)) + "1";
    if (!selection) return " ";
    if (selection->kind == SheetSelection::Kind::cells && anchor) return SheetGrid::address(anchor->row, anchor->column);
    return SheetGrid::label(*selection);
}

std::string SheetEditorModel::stripValue() const {
    if (editing) return draft;
    if (selection && selection->kind == SheetSelection::Kind::cells && anchor) return grid.value(anchor->row, anchor->column);
    return "";
}

std::string SheetEditorModel::footerText() const {
    if (session_->isWriting()) return "Morvane is writing this";
    if (!selection) return "";
    return grid.footer(*selection).value_or("");
}

// Has to follow each replacement of the grid: select, clampSelection and point read columns_
// instead of asking the grid, and a stale count would let them keep a column that is gone.
void SheetEditorModel::measure() {
    widths = grid.columnWidths();
    columns_ = grid.columnCount();
    numeric.assign(std::size_t(columns_), false);
    for (std::int64_t c = 0; c < columns_; ++c) numeric[std::size_t(c)] = grid.isNumeric(c);
    ++gridVersion_;
}

void SheetEditorModel::reload() {
    grid = SheetGrid(session_->text.peek());
    // An open field is dropped without a commit, since its draft was typed against the text that
    // has just been replaced.
    editing.reset();
    measure();
    clampSelection();
    publish();
    notify();
}

void SheetEditorModel::show() {
    reload();
    setExporter();
}

// Discards the draft. editID stays as it is, but a commit or cancel that arrives late finds no
// open field and returns.
void SheetEditorModel::lock() {
    if (!editing) return;
    editing.reset();
    notify();
}

void SheetEditorModel::leave() { commit(editID, Move::stay); }

// Applies a change to a copy and adopts it if the grid really differs, so a change without effect
// never reaches the session. It also does nothing while the session is not editable. It publishes
// but does not notify; callers do that once they have finished moving the selection.
template <class Change>
void SheetEditorModel::changeStep(Change&& change, const std::string& actionName) {
    if (!session_->isEditable()) return;
    SheetGrid copy = grid;
    change(copy);
    if (copy == grid) return;
    grid = std::move(copy);
    // The order matters: clampSelection needs the column count that measure sets, and both are
    // done before the session takes the new text.
    measure();
    clampSelection();
    session_->edit(grid.csv(), actionName);
    publish();
}

void SheetEditorModel::commit(std::int64_t id, Move move) {
    // A field that has been replaced may still report its end. If field 4 gave way to field 5, a
    // commit for 4 stops here and leaves 5 open.
    if (id != editID || !editing) return;
    Point at = *editing;
    // Closed before the change is applied, so a commit that comes in while the session handles the
    // edit finds nothing to do and the draft is not applied twice.
    editing.reset();
    if (at.row < 0)
        changeStep([&](SheetGrid& g) { g.rename(at.column, draft); }, "Rename Column");
    else
        changeStep([&](SheetGrid& g) { g.set(at.row, at.column, draft); }, "Typing");
    // Sideways moves from the header land in the first data row: Move::right from header column 2
    // selects row 0, column 3. Move::down from the header also goes to row 0, and from data row 4
    // to row 5. select() pulls targets beyond the edge back in.
    std::int64_t r0 = at.row < 0 ? 0 : at.row;
    switch (move) {
    case Move::right: select({r0, at.column + 1}); break;
    case Move::left: select({r0, at.column - 1}); break;
    case Move::down: select({at.row < 0 ? 0 : at.row + 1, at.column}); break;
    case Move::stay:
        if (at.row < 0) select({0, at.column});
        break;
    }
    ++keyFocus;
    publish();
    notify();
}

// The grid is untouched and the draft is simply left behind; the next beginEdit overwrites it.
void SheetEditorModel::cancel(std::int64_t id) {
    if (id != editID || !editing) return;
    editing.reset();
    ++keyFocus;
    notify();
}

void SheetEditorModel::beginEdit(Point p, bool selectAll, std::optional<std::string> initial) {
    if (!session_->isEditable()) return;
    // Commits the earlier field before the draft is filled below, so the new draft is read from
    // the grid as that commit left it.
    if (editing) commit(editID, Move::stay);
    ++editID;
    editSelectsAll = selectAll;
    // Given text replaces the cell's content as the draft, which is how typing on a selected cell
    // starts over. A header field may lie past the end of a short header row and then starts
    // blank.
    if (initial) draft = *initial;
    else if (p.row < 0) draft = p.column < std::int64_t(grid.header().size()) ? grid.value(-1, p.column) : "";
    else draft = grid.value(p.row, p.column);
    if (p.row >= 0) {
        anchor = p;
        selection = SheetSelection::cell(p.row, p.column);
        publish();
    }
    editing = p;
    notify();
}

// Clamps to the grid: with 10 rows and 3 columns, {10, 3} becomes {9, 2}. The emptiness check
// comes first because std::clamp needs a lower bound no greater than the upper. Neither publishes
// nor notifies, so callers must.
void SheetEditorModel::select(Point p) {
    if (grid.rowCount() >= 1 && columns_ >= 1) {
        Point clamped{std::clamp<std::int64_t>(p.row, 0, grid.rowCount() - 1), std::clamp<std::int64_t>(p.column, 0, columns_ - 1)};
        anchor = clamped;
        selection = SheetSelection::cell(clamped.row, clamped.column);
    } else {
        selection.reset();
        anchor.reset();
    }
}

// Pulls the selection back after the grid shrank, keeping its kind. Rows 7 to 9 in a sheet cut to
// 5 rows become 4 to 4. Only upper bounds are applied, and a grid without rows or columns clears
// both selection and anchor.
void SheetEditorModel::clampSelection() {
    if (!selection) return;
    if (grid.rowCount() < 1 || columns_ < 1) {
        selection.reset();
        anchor.reset();
        return;
    }
    std::int64_t lastRow = grid.rowCount() - 1, lastColumn = columns_ - 1;
    auto clamp = [](SheetSelection::Range r, std::int64_t last) {
        return SheetSelection::Range{std::min(r.first, last), std::min(r.second, last)};
    };
    switch (selection->kind) {
    case SheetSelection::Kind::rows: selection->rowRange = clamp(selection->rowRange, lastRow); break;
    case SheetSelection::Kind::columns: selection->columnRange = clamp(selection->columnRange, lastColumn); break;
    case SheetSelection::Kind::cells:
        selection->rowRange = clamp(selection->rowRange, lastRow);
        selection->columnRange = clamp(selection->columnRange, lastColumn);
        break;
    }
    if (anchor) anchor = Point{std::min(anchor->row, lastRow), std::min(anchor->column, lastColumn)};
}

void SheetEditorModel::tap(Point p, bool shift) {
    if (editing) commit(editID, Move::stay);
    if (shift && anchor) {
        // The anchor stays put, so further shift taps stretch or shrink the range from the same
        // cell.
        selection = SheetSelection::range({anchor->row, anchor->column}, {p.row, p.column});
    } else if (selection == SheetSelection::cell(p.row, p.column) && anchor == p && session_->isEditable()) {
        // A tap on the cell that is already the whole selection opens it. Tapping the cell being
        // edited ends up here too: the commit above leaves it selected, and a new field opens on
        // it.
        beginEdit(p, false, std::nullopt);
        return;
    } else {
        anchor = p;
        selection = SheetSelection::cell(p.row, p.column);
    }
    ++keyFocus;
    publish();
    notify();
}

void SheetEditorModel::selectColumn(std::int64_t c, bool shift) {
    if (editing) commit(editID, Move::stay);
    if (shift && selection && selection->kind == SheetSelection::Kind::columns) {
        // Extends from the anchor, not from the nearer edge: with the anchor at 4, a shift click
        // on 2 gives 2 to 4, and one on 6 then gives 4 to 6.
        std::int64_t f = anchor ? anchor->column : selection->columnRange.first;
        selection = SheetSelection::columns({std::min(c, f), std::max(c, f)});
    } else {
        anchor = Point{0, c};
        selection = SheetSelection::columns({c, c});
    }
    ++keyFocus;
    publish();
    notify();
}

void SheetEditorModel::selectRow(std::int64_t r, bool shift) {
    if (editing) commit(editID, Move::stay);
    if (shift && selection && selection->kind == SheetSelection::Kind::rows) {
        std::int64_t f = anchor ? anchor->row : selection->rowRange.first;
        selection = SheetSelection::rows({std::min(r, f), std::max(r, f)});
    } else {
        anchor = Point{r, 0};
        selection = SheetSelection::rows({r, r});
    }
    ++keyFocus;
    publish();
    notify();
}

bool SheetEditorModel::key(const SheetKey& key) {
    using K = SheetKey::Kind;
    // With a field open the keys belong to it. False reports that the key was not used here.
    if (editing || !session_->isEditable() || !anchor) return false;
    Point a = *anchor;
    std::optional<Point> to;
    switch (key.kind) {
    case K::up: to = Point{a.row - 1, a.column}; break;
    case K::down: to = Point{a.row + 1, a.column}; break;
    case K::left:
    case K::backtab: to = Point{a.row, a.column - 1}; break;
    case K::right:
    case K::tab: to = Point{a.row, a.column + 1}; break;
    case K::enter:
    case K::text:
        // A row or column selection has an anchor too, but typing must not open a cell the user
        // did not pick.
        if (!selection || selection->kind != SheetSelection::Kind::cells) return false;
        beginEdit(a, false, key.kind == K::text ? std::optional(key.text) : std::nullopt);
        return true;
    case K::escape: return false;
    }
    // Moves start at the anchor, so an arrow collapses a range to one cell. At an edge the clamp
    // keeps the cell where it is, and the key still counts as used.
    select(*to);
    publish();
    notify();
    return true;
}

void SheetEditorModel::sort(std::int64_t column, bool ascending) {
    if (editing) commit(editID, Move::stay);
    if (!session_->isEditable()) return;
    changeStep([&](SheetGrid& g) { g.sort(column, ascending); }, "Sort");
    notify();
}

void SheetEditorModel::insertColumn(std::int64_t at) {
    if (editing) commit(editID, Move::stay);
    changeStep([&](SheetGrid& g) { g.insertColumn(at, "New column"); }, "Add Column");
    // Opens the new header with its placeholder selected, so typing replaces it. The name then
    // arrives as a separate "Rename Column" edit.
    beginEdit({-1, at}, true, std::nullopt);
    notify();
}

void SheetEditorModel::insertRow(std::int64_t at) {
    if (editing) commit(editID, Move::stay);
    changeStep([&](SheetGrid& g) { g.insertRow(at); }, "Add Row");
    // Has to come after the insertion, as select clamps to the current row count: adding at index
    // 10 of a 10-row sheet is in range once there are 11.
    select({at, anchor ? anchor->column : 0});
    publish();
    notify();
}

void SheetEditorModel::deleteColumn(std::int64_t column) {
    if (editing) commit(editID, Move::stay);
    changeStep([&](SheetGrid& g) { g.deleteColumn(column); }, "Delete Column");
    notify();
}

void SheetEditorModel::deleteRow(std::int64_t row) {
    if (editing) commit(editID, Move::stay);
    changeStep([&](SheetGrid& g) { g.deleteRow(row); }, "Delete Row");
    notify();
}

// Rows have one height: y = 130 gives (130 - 54) / 32 = 2.375, so row 2. Columns are walked by
// width: with widths of 96, x = 200 leaves 156 past the gutter, then 60, so column 1. Points
// outside the cells go to the nearest row or column.
SheetEditorModel::Point SheetEditorModel::point(double x, double y) const {
    std::int64_t row = std::int64_t(std::floor((y - top) / rowHeight));
    row = grid.rowCount() > 0 ? std::clamp<std::int64_t>(row, 0, grid.rowCount() - 1) : 0;
    double rest = x - gutter;
    std::int64_t column = 0;
    while (column < columns_ - 1) {
        double w = width(column);
        if (w < rest) {
            rest -= w;
            ++column;
        } else {
            break;
        }
    }
    return {row, column};
}

void SheetEditorModel::drag(double startX, double startY, double x, double y) {
    // The start cell is worked out once and kept until dragEnded, so the commit below may change
    // column widths without moving the origin.
    Point s = dragStart ? *dragStart : point(startX, startY);
    if (!dragStart) {
        dragStart = s;
        if (editing) commit(editID, Move::stay);
    }
    anchor = s;
    Point c = point(x, y);
    selection = SheetSelection::range({s.row, s.column}, {c.row, c.column});
    publish();
    notify();
}

void SheetEditorModel::dragEnded() {
    dragStart.reset();
    ++keyFocus;
    notify();
}

void SheetEditorModel::publish() {
    std::optional<ArtifactSelection> published;
    if (selection) published = grid.artifactSelection(*selection);
    session_->selection = std::move(published);
}

void SheetEditorModel::setExporter() {
    // The session stores this function, so a strong pointer in it would keep the session alive
    // through itself.
    std::weak_ptr<PadArtifactSession> weak = session_;
    session_->exporter = [weak](ArtifactExport format) -> Task<std::expected<std::filesystem::path, std::string>> {
        auto session = weak.lock();
        // The exporter is not a coroutine, so the error comes from a small one that captures
        // nothing and does not depend on its closure once that is gone.
        if (!session) return [](ArtifactExport) -> Task<std::expected<std::filesystem::path, std::string>> {
            co_return std::unexpected(std::string("The sheet is closed."));
        }(format);
        return exportSheet(session->text.peek(), session->name.peek(), format);
    };
}

std::filesystem::path& SheetEditorModel::exportRoot() {
    static std::filesystem::path root = std::filesystem::temp_directory_path();
    return root;
}

Task<std::expected<std::filesystem::path, std::string>> SheetEditorModel::exportSheet(std::string text, std::string name,
                                                                                      ArtifactExport format) {
    // A folder named by a new UUID lets the file keep its plain name without meeting an earlier
    // export of the same sheet.
    auto folder = ArtifactFolders::makePrivate(exportRoot(), "artifact-exports", UUID::random().string());
    if (!folder) co_return std::unexpected(folder.error());
    std::filesystem::path file = *folder / fileName(format, name);
    std::string bytes;
    if (format == ArtifactExport::excel) {
        std::string fileNameText = file.filename().string();
        auto build = [text = std::move(text), fileNameText]() -> std::expected<std::string, std::string> {
            SheetGrid grid(text);
            SheetWrite::Request request;
            request.name = fileNameText;
            // The header goes in first, so data row r is request row r + 1.
            request.rows.push_back(grid.header());
            for (std::int64_t r = 0; r < grid.rowCount(); ++r) request.rows.push_back(grid.row(r));
            auto outcome = SheetWrite::write(std::move(request));
            if (!outcome) return std::unexpected(outcome.error().message);
            return std::move(outcome->data);
        };
        auto built = co_await runOnWorker(std::move(build));
        // Two layers of failure: no result at all means the work was cancelled, while an error
        // inside the result comes from writing the workbook.
        if (!built) co_return std::unexpected(std::string("The export was cancelled."));
        if (!*built) co_return std::unexpected(built->error());
        bytes = std::move(**built);
    } else {
        bytes = std::move(text);
    }
    if (auto written = writeFileAtomically(file, bytes); !written) co_return std::unexpected(written.error());
    co_return file;
}

}  // namespace morvane
