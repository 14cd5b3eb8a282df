#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Sheet/SheetGrid.h"
#include "MorvaneCore/Sheet/SheetKey.h"
#include "MorvaneKit/Artifacts/PadArtifactSession.h"

namespace morvane {

// The state and commands of the sheet grid editor, apart from its drawing: selection by click,
// drag and keys, the in-place cell field's open, commit and cancel, the header and row menu
// commands and the export. Every change leaves at once as the whole text through the session.
class SheetEditorModel {
public:
    struct Point {
        std::int64_t row = 0;  // data row; -1 is the header
        std::int64_t column = 0;
        bool operator==(const Point&) const = default;
    };
    enum class Move { stay, down, right, left };

    // Geometry the drag maps locations with: gutter, height above the first row, row height.
    static constexpr double gutter = 44, top = 54, rowHeight = 32, lettersHeight = 22;

    explicit SheetEditorModel(std::shared_ptr<PadArtifactSession> session);

    const std::shared_ptr<PadArtifactSession>& session() const { return session_; }
    SheetGrid grid;
    std::vector<double> widths;
    std::vector<bool> numeric;
    std::optional<SheetSelection> selection;
    std::optional<Point> anchor;
    std::optional<Point> editing;
    std::int64_t editID = 0;
    bool editSelectsAll = false;
    std::string draft;
    std::int64_t keyFocus = 0;
    std::optional<Point> dragStart;

    double width(std::int64_t column) const;
    bool isNumeric(std::int64_t column) const;
    // The column count and the record lines, kept beside the grid so drawing never walks it.
    std::int64_t columns() const { return columns_; }
    std::set<std::int64_t> touched() const;

    std::string stripLabel() const;
    std::string stripValue() const;
    std::string footerText() const;

    // Coming on screen, and each outside change of the text.
    void show();
    void reload();
    void lock();  // the session stopped being editable
    void leave();

    void tap(Point p, bool shift);
    void selectColumn(std::int64_t column, bool shift);
    void selectRow(std::int64_t row, bool shift);
    bool key(const SheetKey& key);
    void commit(std::int64_t id, Move move);
    void cancel(std::int64_t id);
    void beginEdit(Point p, bool selectAll, std::optional<std::string> initial);
    void sort(std::int64_t column, bool ascending);
    void insertColumn(std::int64_t at);
    void insertRow(std::int64_t at);
    void deleteColumn(std::int64_t column);
    void deleteRow(std::int64_t row);
    void addRow() { insertRow(grid.rowCount()); }
    void select(Point p);
    void clampSelection();
    Point point(double x, double y) const;
    void drag(double startX, double startY, double x, double y);
    void dragEnded();
    void publish();
    void setExporter();

    // Writes the sheet as its own text or as a workbook into a fresh private folder under the
    // temporary folder; the workbook is built on a worker thread.
    static Task<std::expected<std::filesystem::path, std::string>> exportSheet(std::string text, std::string name,
                                                                               ArtifactExport format);
    // Where exports go; tests point it elsewhere.
    static std::filesystem::path& exportRoot();

    // Raised after each change the view must draw; the view connects it.
    std::function<void()> changed;

private:
    template <class Change>
    void changeStep(Change&& change, const std::string& actionName);
    void measure();
    void notify() {
        if (changed) changed();
    }

    std::shared_ptr<PadArtifactSession> session_;
    std::int64_t columns_ = 0;
    mutable std::optional<std::pair<std::optional<ArtifactChange>, std::set<std::int64_t>>> touched_;
    mutable std::int64_t touchedFor_ = -1;
    std::int64_t gridVersion_ = 0;
};

}  // namespace morvane
