#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Artifacts/SheetEditorModel.h"
#include "MorvaneMac/UI/Artifact/SheetCellField.h"

namespace morvane {

class SheetGridCanvas;

// The grid editor of a made sheet: the strip with the active cell, the grid in a scroll view
// (only the rows in sight are drawn, under a pinned header) and the footer with the total.
class PadSheetEditor : public Gtk::Box {
public:
    explicit PadSheetEditor(std::shared_ptr<PadArtifactSession> session);
    ~PadSheetEditor() override;

    SheetEditorModel& model() { return model_; }
    SheetGridCanvas& canvas() { return *canvas_; }
    Gtk::ScrolledWindow& scroller() { return scroller_; }
    Gtk::Label& stripLabel() { return chip_; }
    Gtk::Label& stripValue() { return value_; }
    Gtk::Label& footer() { return footerText_; }
    // Redraws the strip, grid and footer from the model.
    void refresh();

protected:
    void on_map() override;
    void on_unmap() override;

private:
    void observeSession();
    std::shared_ptr<PadArtifactSession> session_;
    SheetEditorModel model_;
    Gtk::Box strip_{Gtk::Orientation::HORIZONTAL, 9};
    Gtk::Label chip_, value_;
    Gtk::Image function_;
    Gtk::Box rule_;
    Gtk::Overlay overlay_;
    Gtk::ScrolledWindow scroller_;
    std::unique_ptr<SheetGridCanvas> canvas_;
    Gtk::DrawingArea writingBorder_;
    Gtk::Box footerBox_{Gtk::Orientation::HORIZONTAL};
    Gtk::Label footerText_;
    ObservationToken revision_, editable_, looks_;
    bool shown_ = false;
};

// The grid itself: column letters, the header and the data rows, drawn with the snapshot API
// for the rows in sight only, with the cell field laid over the cell being edited.
class SheetGridCanvas : public Gtk::Widget {
public:
    SheetGridCanvas(SheetEditorModel& model, Gtk::ScrolledWindow& scroller);
    ~SheetGridCanvas() override;

    // Data rows drawn by the last frame, for checks that only the rows in sight are built.
    std::pair<std::int64_t, std::int64_t> drawnRows() const { return drawn_; }
    SheetCellField* field() { return field_.get(); }
    // The real widgets that stand for drawn parts, so assistive tools and tests find them: the
    // add-row button.
    Gtk::Button& addRowButton() { return addRow_; }
    // The column letters, the header cells, the row numbers and the data cells in sight, the same
    // way: buttons named "pad-sheet-column-2", "pad-sheet-header-2", "pad-sheet-row-5" and
    // "pad-sheet-cell-5-2", labelled "Column C", the header's text, "Row 7" and the cell's value as
    // stored, marked selected with their column or row (a cell when it lies in the selection).
    // Each does what a click there does.
    Gtk::Button* standIn(const std::string& name);
    // Takes the keyboard focus when the model asked for it since the last time.
    void followFocusRequest();
    void contentChanged();
    bool dark = false;

    // Where a point lies, in the grid's coordinates with the header pinned at the scroll offset.
    struct Hit {
        enum class Kind { none, letter, header, gutter, cell, addRow } kind = Kind::none;
        std::int64_t row = 0, column = 0;
    };
    Hit hit(double x, double y) const;
    double scrollY() const;
    double columnX(std::int64_t column) const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void syncField();
    void syncStandIns();
    // The columns and data rows in sight, first and last, inclusive; last < first for none.
    std::pair<std::int64_t, std::int64_t> columnsInSight() const;
    std::pair<std::int64_t, std::int64_t> rowsInSight() const;
    void showHeaderMenu(std::int64_t column, double x, double y);
    void showRowMenu(std::int64_t row, double x, double y);
    bool onKey(guint keyval, guint keycode, Gdk::ModifierType state);

    SheetEditorModel& model_;
    Gtk::ScrolledWindow& scroller_;
    std::unique_ptr<SheetCellField> field_;
    Gtk::Button addRow_;
    struct StandIns {
        std::vector<std::unique_ptr<Gtk::Button>> letters, headers, rows;
        std::vector<std::unique_ptr<Gtk::Button>> cells;  // row by row, the columns in sight each
        std::int64_t firstColumn = 0, firstRow = 0;
    } standIns_;
    std::int64_t fieldID_ = -1;
    std::int64_t focusHandled_ = 0;
    std::pair<std::int64_t, std::int64_t> drawn_{0, 0};
    std::vector<double> offsets_;  // left edge of each column
    bool dragged_ = false;
    double dragX_ = 0, dragY_ = 0;
    Gtk::PopoverMenu* menu_ = nullptr;
    Glib::RefPtr<Pango::Layout> layout_;
    sigc::connection scrolled_, hScrolled_, focusIdle_, standInsIdle_;
    std::vector<sigc::connection> resized_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
