#include "MorvaneMac/UI/Artifact/PadSheetEditor.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

using Model = SheetEditorModel;
// The header row is painted rowH high starting at letters, while the first data row starts at top.
// The two meet without a gap or overlap as long as top equals letters plus rowH.
constexpr double gutter = Model::gutter, letters = Model::lettersHeight, top = Model::top, rowH = Model::rowHeight;
// Both heights are added below the last row in measure_vfunc, and hit testing and the button's
// placement use addRowHeight too, so the three agree on where the sheet ends.
constexpr double addRowHeight = 28, bottomPadding = 40;

// Text, rules and faint fills take their colour from here at differing opacities, so one call site
// works in light and dark alike.
StyleColor ink(bool dark, double opacity) { return dark ? StyleColor::white(opacity) : StyleColor::hex(0x2A1E33, opacity); }

// Lays a flat rectangle on the snapshot. A fully transparent colour adds no render node at all.
void fill(GtkSnapshot* s, double x, double y, double w, double h, const StyleColor& c) {
    if (c.a <= 0) return;
    graphene_rect_t r = GRAPHENE_RECT_INIT(float(x), float(y), float(w), float(h));
    GdkRGBA rgba = PadDraw::rgba(c);
    gtk_snapshot_append_color(s, &rgba, &r);
}

// The border node grows inwards from the rectangle, so a 2 wide border on a cell stays within that
// cell and does not touch its neighbours.
void border(GtkSnapshot* s, double x, double y, double w, double h, double width, const StyleColor& c) {
    graphene_rect_t r = GRAPHENE_RECT_INIT(float(x), float(y), float(w), float(h));
    GskRoundedRect rounded;
    gsk_rounded_rect_init_from_rect(&rounded, &r, 0);
    float widths[4] = {float(width), float(width), float(width), float(width)};
    GdkRGBA rgba = PadDraw::rgba(c);
    GdkRGBA colours[4] = {rgba, rgba, rgba, rgba};
    gtk_snapshot_append_border(s, &rounded, widths, colours);
}

// The size is absolute, in device units times PANGO_SCALE, so 13 means 13 pixels whatever the font
// resolution. That keeps text in step with the fixed row heights.
Pango::FontDescription font(double size, Pango::Weight weight, bool monospace = false) {
    Pango::FontDescription f(monospace ? "Monospace" : "Sans");
    f.set_absolute_size(size * PANGO_SCALE);
    f.set_weight(weight);
    return f;
}

// Each of these fonts is built at its first use and then shared, since drawing asks for one per
// cell on every frame.
const Pango::FontDescription& plainFont() { static auto f = font(13, Pango::Weight::NORMAL); return f; }
const Pango::FontDescription& numberFont() { static auto f = font(12.5, Pango::Weight::NORMAL, true); return f; }
const Pango::FontDescription& headerFont() { static auto f = font(11.5, Pango::Weight::MEDIUM); return f; }
const Pango::FontDescription& smallFont() { static auto f = font(10.5, Pango::Weight::MEDIUM); return f; }

// The editor's own looks, installed once for the display.
void installLooks() {
    // The static initialiser runs once per process, so opening further editors does not stack up
    // more copies of the same provider on the display.
    static bool installed = [] {
        auto display = Gdk::Display::get_default();
        if (!display) return false;
        auto css = Gtk::CssProvider::create();
        css->load_from_data(
            ".pad-sheet-editor { background: @theme_base_color; }"
            ".pad-sheet-chip { font-size: 11.5px; font-weight: 500; font-feature-settings: 'tnum'; padding: 0 7px;"
            " border-radius: 5px; background: alpha(currentColor, 0.05); color: alpha(currentColor, 0.7); }"
            ".pad-sheet-rule { background: alpha(currentColor, 0.08); min-height: 1px; }"
            ".pad-sheet-footer { background: alpha(currentColor, 0.02); border-top: 1px solid alpha(currentColor, 0.08); }"
            ".pad-sheet-footer label { font-size: 11.5px; font-feature-settings: 'tnum'; color: alpha(currentColor, 0.55); }"
            ".pad-sheet-footer label.pad-sheet-writing { color: #4B2FA0; }"
            ".pad-sheet-add-row { padding: 0; min-height: 0; min-width: 0; border-radius: 0; }"
            ".pad-sheet-add-row-plus { font-size: 13px; font-weight: 600; color: alpha(currentColor, 0.45); }"
            ".pad-sheet-add-row:disabled .pad-sheet-add-row-plus { color: alpha(currentColor, 0.2); }"
            ".pad-sheet-field { font-size: 13px; padding: 0 10px; min-height: 0; background: @theme_base_color; }");
        Gtk::StyleContext::add_provider_for_display(display, css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return true;
    }();
    (void)installed;
}

// Takes its own copy of the text, so the grid's value keeps its line breaks while the drawn one
// shows spaces.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

// ---- The grid ----

SheetGridCanvas::SheetGridCanvas(SheetEditorModel& model, Gtk::ScrolledWindow& scroller) : model_(model), scroller_(scroller) {
    set_name("pad-sheet-canvas");
    // Key events reach the controller below only while the canvas or a child of it has the focus.
    set_focusable(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    // One layout serves all drawn text; snapshot_vfunc sets its font and words anew before each
    // use.
    layout_ = create_pango_layout("");
    layout_->set_single_paragraph_mode(true);

    auto click = Gtk::GestureClick::create();
    // Button 0 means any button, which is what lets the handler see secondary clicks for the row
    // menu.
    click->set_button(0);
    click->signal_released().connect([this, click](int, double x, double y) {
        // The release that ends a drag must not also count as a tap, or it would replace the range
        // just dragged out. Clearing the flag here makes the next release a normal click.
        if (dragged_) {
            dragged_ = false;
            return;
        }
        bool shift = (click->get_current_event_state() & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
        bool secondary = click->get_current_button() == GDK_BUTTON_SECONDARY;
        Hit h = hit(x, y);
        switch (h.kind) {
        case Hit::Kind::letter: if (!secondary) model_.selectColumn(h.column, shift); break;
        // The header opens its menu for primary and secondary clicks alike, unlike the letter
        // above it, which selects the column.
        case Hit::Kind::header: showHeaderMenu(h.column, x, y); break;
        case Hit::Kind::gutter:
            if (secondary) showRowMenu(h.row, x, y);
            else model_.selectRow(h.row, shift);
            break;
        case Hit::Kind::cell: if (!secondary) model_.tap({h.row, h.column}, shift); break;
        case Hit::Kind::addRow: break;  // the add-row button takes its own clicks
        case Hit::Kind::none: break;
        }
    });
    add_controller(click);

    auto drag = Gtk::GestureDrag::create();
    drag->signal_drag_begin().connect([this](double x, double y) {
        dragX_ = x;
        dragY_ = y;
        dragged_ = false;
    });
    drag->signal_drag_update().connect([this](double dx, double dy) {
        // Movement below 4 pixels still counts as a click: an offset of (2, 3) is about 3.6 and is
        // ignored, (3, 3) is about 4.2 and starts the drag. Once started, moving back near the
        // origin keeps dragging.
        if (!dragged_ && std::hypot(dx, dy) < 4) return;
        if (!dragged_) {
            // The starting point decides, not the current one: a drag that begins on a letter,
            // header or gutter never selects cells, even when it moves over them.
            Hit h = hit(dragX_, dragY_);
            if (h.kind != Hit::Kind::cell) return;
            dragged_ = true;
        }
        model_.drag(dragX_, dragY_, dragX_ + dx, dragY_ + dy);
    });
    drag->signal_drag_end().connect([this](double, double) {
        // dragged_ stays set here because the click handler still needs it to swallow the release.
        // The next press clears it in any case.
        if (dragged_) model_.dragEnded();
    });
    add_controller(drag);

    auto keys = Gtk::EventControllerKey::create();
    // False connects the handler ahead of the default one. Returning true from onKey stops the key
    // there, and returning false lets GTK go on with it.
    keys->signal_key_pressed().connect([this](guint keyval, guint keycode, Gdk::ModifierType state) { return onKey(keyval, keycode, state); },
                                       false);
    add_controller(keys);

    auto* plus = Gtk::make_managed<Gtk::Label>("+");
    plus->add_css_class("pad-sheet-add-row-plus");
    addRow_.set_child(*plus);
    addRow_.add_css_class("flat");
    addRow_.add_css_class("pad-sheet-add-row");
    addRow_.set_focusable(false);
    PadDraw::identify(addRow_, "pad-sheet-add-row", "Add Row");
    addRow_.signal_clicked().connect([this] {
        // The button's sensitivity is only as fresh as the last syncStandIns, so the session is
        // asked again at the moment of the click.
        if (model_.session()->isEditable()) model_.addRow();
    });
    // The canvas is a plain widget that parents its children itself, so it also has to place them
    // in size_allocate_vfunc, paint them in snapshot_vfunc and unparent them in the destructor.
    addRow_.set_parent(*this);
    scrolled_ = scroller_.get_vadjustment()->signal_value_changed().connect([this] {
        queue_draw();
        // The pinned stand-ins follow the scroll, and other rows come into sight.
        syncStandIns();
        // Pinned children take their y from the scroll position, so they need a new allocation
        // although the canvas keeps its size.
        queue_allocate();
    });
    hScrolled_ = scroller_.get_hadjustment()->signal_value_changed().connect([this] {
        syncStandIns();
        queue_allocate();
    });
    // A grown or shrunk view brings rows into sight or takes them away; the adjustments change
    // while the view is laid out, so the stand-ins follow on the next turn.
    for (auto adjustment : {scroller_.get_vadjustment(), scroller_.get_hadjustment()})
        resized_.push_back(adjustment->signal_changed().connect([this] {
            // One pending turn is enough for a burst of adjustment changes, because syncStandIns
            // reads the final values when it runs.
            if (standInsIdle_.connected()) return;
            standInsIdle_ = Glib::signal_idle().connect([this] {
                syncStandIns();
                queue_allocate();
                // False removes the idle source after a single run.
                return false;
            });
        }));
    // Fills offsets_ before the first measure or draw, which read the sheet's width from it.
    contentChanged();
}

// The adjustments belong to the scroller and can outlive the canvas, so their connections and the
// pending idle calls, which hold this, are cut first. GTK then needs every child unparented before
// its parent is finalised.
SheetGridCanvas::~SheetGridCanvas() {
    scrolled_.disconnect();
    hScrolled_.disconnect();
    standInsIdle_.disconnect();
    for (auto& c : resized_) c.disconnect();
    focusIdle_.disconnect();
    if (menu_) menu_->unparent();
    if (field_) field_->unparent();
    addRow_.unparent();
    for (auto* pool : {&standIns_.letters, &standIns_.headers, &standIns_.rows, &standIns_.cells})
        for (auto& button : *pool) button->unparent();
}

bool SheetGridCanvas::onKey(guint keyval, guint, Gdk::ModifierType state) {
    using MT = Gdk::ModifierType;
    // Control, Alt, Super and Meta are folded into one flag, so SheetKeys can tell a shortcut from
    // typing without knowing which of them is held.
    bool command = (state & (MT::CONTROL_MASK | MT::ALT_MASK | MT::SUPER_MASK | MT::META_MASK)) != MT(0);
    bool shift = (state & MT::SHIFT_MASK) == MT::SHIFT_MASK;
    auto key = SheetKeys::translate(keyval, gdk_keyval_to_unicode(keyval), shift, command);
    // A key that translates to nothing, or that the model turns down, yields false and travels on
    // to other handlers.
    return key && model_.key(*key);
}

// Brings the canvas in line with the model after any change. The offsets come first, because
// syncStandIns finds the columns in sight through them.
void SheetGridCanvas::contentChanged() {
    // offsets_ holds the left edge of each column plus the right edge of the last, so it has one
    // entry more than there are columns. With a gutter of 40 and widths 100 and 150 it reads 40,
    // 140, 290.
    offsets_.assign(std::size_t(model_.columns()) + 1, gutter);
    for (std::int64_t c = 0; c < model_.columns(); ++c) offsets_[std::size_t(c) + 1] = offsets_[std::size_t(c)] + model_.width(c);
    syncField();
    syncStandIns();
    queue_resize();
    queue_draw();
}

// Matches four pools of invisible buttons to the rows and columns in sight, then renames them for
// what they now stand for. Buttons are reused while scrolling, so a button's meaning comes from
// its index plus firstRow and firstColumn, not from when it was made.
void SheetGridCanvas::syncStandIns() {
    addRow_.set_sensitive(model_.session()->isEditable());
    const auto& selection = model_.selection;

    // Drawn parts have no names of their own: a button that draws nothing and lets the pointer
    // through stands for each one in sight.
    auto resize = [this](std::vector<std::unique_ptr<Gtk::Button>>& pool, std::size_t count, auto onClick) {
        while (pool.size() > count) {
            pool.back()->unparent();
            pool.pop_back();
        }
        while (pool.size() < count) {
            auto button = std::make_unique<Gtk::Button>();
            button->set_can_target(false);
            button->set_focusable(false);
            button->set_opacity(0);
            button->set_parent(*this);
            const std::size_t index = pool.size();
            button->signal_clicked().connect([this, index, onClick] { onClick(index); });
            pool.push_back(std::move(button));
        }
    };
    auto selected = [](Gtk::Button& button, bool on) {
        gtk_accessible_update_state(GTK_ACCESSIBLE(button.gobj()), GTK_ACCESSIBLE_STATE_SELECTED, on, -1);
    };
    const auto [firstColumn, lastColumn] = columnsInSight();
    const auto [firstRow, lastRow] = rowsInSight();
    // Stored before the pools are touched, since the click handlers and size_allocate_vfunc add
    // these to a button's index to find its row or column.
    standIns_.firstColumn = firstColumn;
    standIns_.firstRow = firstRow;
    // An empty range comes back with last below first, such as {0, -1}, and must give 0 here
    // instead of wrapping to a huge unsigned count. Columns 3 to 7 give 5.
    const std::size_t columns = lastColumn >= firstColumn ? std::size_t(lastColumn - firstColumn + 1) : 0;
    const std::size_t rows = lastRow >= firstRow ? std::size_t(lastRow - firstRow + 1) : 0;
    resize(standIns_.letters, columns, [this](std::size_t i) { model_.selectColumn(standIns_.firstColumn + std::int64_t(i), false); });
    resize(standIns_.headers, columns, [this](std::size_t i) {
        const std::int64_t c = standIns_.firstColumn + std::int64_t(i);
        showHeaderMenu(c, columnX(c) + model_.width(c) / 2, scrollY() + letters + rowH / 2);
    });
    resize(standIns_.rows, rows, [this](std::size_t i) { model_.selectRow(standIns_.firstRow + std::int64_t(i), false); });
    // Cells lie row by row in the pool. With 4 columns in sight, index 9 is 9 / 4 = 2 rows down
    // and 9 % 4 = 1 column across from the first cell. The letters pool supplies the column count
    // in force at the click.
    resize(standIns_.cells, rows * columns, [this](std::size_t i) {
        const std::size_t columns = standIns_.letters.size();
        if (columns == 0) return;
        model_.tap({standIns_.firstRow + std::int64_t(i / columns), standIns_.firstColumn + std::int64_t(i % columns)}, false);
    });
    // The first record is the header row. Mixing a temporary and a member in the conditional gives
    // a copy, which the reference keeps alive to the end of the method.
    const auto& header = model_.grid.records.empty() ? std::vector<SheetGrid::Cell>{} : model_.grid.records.front().cells;
    for (std::size_t i = 0; i < columns; ++i) {
        const std::int64_t c = firstColumn + std::int64_t(i);
        const bool on = selection && selection->kind == SheetSelection::Kind::columns && selection->columnRange.first <= c &&
                        c <= selection->columnRange.second;
        Gtk::Button& letter = *standIns_.letters[i];
        letter.set_name("pad-sheet-column-" + std::to_string(c));
        PadDraw::label(letter, "Column " + CellRef::letters(long(c)));
        selected(letter, on);
        Gtk::Button& head = *standIns_.headers[i];
        head.set_name("pad-sheet-header-" + std::to_string(c));
        // A header record may be shorter than the sheet is wide; the columns beyond it get an
        // empty name.
        PadDraw::label(head, c < std::int64_t(header.size()) ? header[std::size_t(c)].value : std::string());
        gtk_accessible_update_property(GTK_ACCESSIBLE(head.gobj()), GTK_ACCESSIBLE_PROPERTY_HAS_POPUP, TRUE, -1);
        // The header being edited is its field; its stand-in steps aside.
        head.set_visible(model_.editing != SheetEditorModel::Point{-1, c});
    }
    for (std::size_t i = 0; i < rows; ++i) {
        const std::int64_t r = firstRow + std::int64_t(i);
        const bool on = selection && selection->kind == SheetSelection::Kind::rows && selection->rowRange.first <= r &&
                        r <= selection->rowRange.second;
        Gtk::Button& row = *standIns_.rows[i];
        row.set_name("pad-sheet-row-" + std::to_string(r));
        // Data row 0 is labelled 2, because the header takes the number 1 and labels count from
        // one.
        PadDraw::label(row, "Row " + std::to_string(r + 2));
        selected(row, on);
    }
    for (std::size_t i = 0; i < rows * columns; ++i) {
        const std::int64_t r = firstRow + std::int64_t(i / columns), c = firstColumn + std::int64_t(i % columns);
        Gtk::Button& cell = *standIns_.cells[i];
        cell.set_name("pad-sheet-cell-" + std::to_string(r) + "-" + std::to_string(c));
        PadDraw::label(cell, model_.grid.value(r, c));
        selected(cell, selection && model_.grid.contains(*selection, r, c));
        // The cell being edited is its field; its stand-in steps aside.
        cell.set_visible(model_.editing != SheetEditorModel::Point{r, c});
    }
}

// Finds a button by the name syncStandIns gave it, so a row or column out of sight yields null.
// The pool keeps ownership, and after the next sync the same button may stand for another cell or
// be gone.
Gtk::Button* SheetGridCanvas::standIn(const std::string& name) {
    for (auto* pool : {&standIns_.letters, &standIns_.headers, &standIns_.rows, &standIns_.cells})
        for (auto& button : *pool)
            if (button->get_name().raw() == name) return button.get();
    return nullptr;
}

// Gives an inclusive range, {0, -1} for a sheet without columns. With a gutter of 40, four columns
// of 100, the view scrolled to 150 and 100 wide, column 1 is the first whose right edge (240)
// reaches 150, and column 3 starts at 340, past 250, so the result is {1, 2}.
std::pair<std::int64_t, std::int64_t> SheetGridCanvas::columnsInSight() const {
    const std::int64_t columns = model_.columns();
    const double sx = scroller_.get_hadjustment()->get_value(), pageW = scroller_.get_hadjustment()->get_page_size();
    std::int64_t first = 0, last = columns - 1;
    for (std::int64_t c = 0; c < columns; ++c)
        if (columnX(c + 1) >= sx) {
            first = c;
            break;
        }
    for (std::int64_t c = first; c < columns; ++c)
        if (columnX(c) > sx + pageW) {
            last = c - 1;
            break;
        }
    return {first, last};
}

// Also inclusive, with a spare row above. Scrolled by 5.5 rows, the first row is 5 - 1 = 4, which
// lies under the pinned band. If the view's bottom is 12.3 rows below top, the last is 13, cut to
// the final row of the grid. Without data rows, last is -1 and the callers' loops do nothing.
std::pair<std::int64_t, std::int64_t> SheetGridCanvas::rowsInSight() const {
    const double sy = scrollY(), page = scroller_.get_vadjustment()->get_page_size();
    const std::int64_t first = std::max<std::int64_t>(0, std::int64_t(std::floor(sy / rowH)) - 1);
    const std::int64_t last = std::min<std::int64_t>(model_.grid.rowCount() - 1, std::int64_t(std::ceil((sy + page - top) / rowH)));
    return {first, last};
}

double SheetGridCanvas::scrollY() const { return scroller_.get_vadjustment()->get_value(); }

// Passing the column count gives the right edge of the last column, which columnsInSight relies on
// when it asks for c + 1. Other indexes outside the table give that same edge.
double SheetGridCanvas::columnX(std::int64_t column) const {
    if (column >= 0 && column < std::int64_t(offsets_.size())) return offsets_[std::size_t(column)];
    return offsets_.empty() ? gutter : offsets_.back();
}

// Minimum and natural are both the full size of the sheet, so the scroller scrolls the canvas
// instead of squeezing it.
void SheetGridCanvas::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    mb = nb = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = natural = int(std::ceil(offsets_.empty() ? gutter : offsets_.back()));
    } else {
        minimum = natural = int(std::ceil(top + double(model_.grid.rowCount()) * rowH + addRowHeight + bottomPadding));
    }
}

// Tells which part of the sheet lies at a point in content coordinates. The pinned band is tested
// first because it covers the rows beneath: scrolled to 200, a click at y 205 is 5 below the
// view's top and belongs to the letters, whatever row is there.
SheetGridCanvas::Hit SheetGridCanvas::hit(double x, double y) const {
    Hit h;
    double pinned = y - scrollY();
    auto columnAt = [&](double px) -> std::optional<std::int64_t> {
        // upper_bound finds the first edge beyond px, and the column is the one before it. With
        // edges 40, 140, 290, px 140 gives column 1, so a shared edge belongs to the column on its
        // right. Left of the first edge or from the last edge on there is no column.
        auto it = std::upper_bound(offsets_.begin(), offsets_.end(), px);
        if (it == offsets_.begin() || it == offsets_.end()) return std::nullopt;
        return std::int64_t(it - offsets_.begin()) - 1;
    };
    if (pinned >= 0 && pinned < top) {
        if (x < gutter) return h;
        auto c = columnAt(x);
        if (!c) return h;
        h.kind = pinned < letters ? Hit::Kind::letter : Hit::Kind::header;
        h.column = *c;
        return h;
    }
    double rowsEnd = top + double(model_.grid.rowCount()) * rowH;
    if (y >= rowsEnd) {
        // Below the rows just the gutter part counts as the add-row button, matching the width it
        // is given in size_allocate_vfunc.
        if (x < gutter && y < rowsEnd + addRowHeight) h.kind = Hit::Kind::addRow;
        return h;
    }
    h.row = std::int64_t(std::floor((y - top) / rowH));
    if (h.row < 0) return h;
    if (x < gutter) {
        h.kind = Hit::Kind::gutter;
        return h;
    }
    // To the right of the last column the row is filled in but the kind is left alone, so callers
    // must look at kind before using row or column.
    if (auto c = columnAt(x)) {
        h.kind = Hit::Kind::cell;
        h.column = *c;
    }
    return h;
}

// Makes, keeps or removes the one text field so that it matches the model's editing state. It runs
// on every content change, including the ones typing causes, so it must leave a running edit's
// field in place.
void SheetGridCanvas::syncField() {
    const auto& editing = model_.editing;
    if (!editing || !model_.session()->isEditable()) {
        if (field_) {
            // Asked before unparenting, since a detached widget has lost the focus. Handing it to
            // the canvas keeps the arrow and typing keys working after an edit ends.
            bool hadFocus = field_->has_focus();
            field_->unparent();
            field_.reset();
            fieldID_ = -1;
            if (hadFocus) grab_focus();
        }
        return;
    }
    // The same edit ID means the same edit, so the widget stays and just takes the draft. Building
    // a new one here would drop the user's focus and caret on each keystroke.
    if (field_ && fieldID_ == model_.editID) {
        field_->update(model_.draft);
        queue_allocate();
        return;
    }
    if (field_) field_->unparent();
    // Row -1 is the header, whose name is edited from the left even over a numeric column.
    bool right = editing->row >= 0 && model_.isNumeric(editing->column);
    field_ = std::make_unique<SheetCellField>(model_.editID, model_.draft, model_.editSelectsAll, right);
    fieldID_ = model_.editID;
    SheetEditorModel* model = &model_;
    // alive_ dies with the canvas, so an expired token means the model pointer must not be used
    // any more. The callbacks capture the model and the token instead of this.
    std::weak_ptr<bool> alive = alive_;
    field_->onChange = [model, alive](const std::string& text) {
        if (alive.expired()) return;
        model->draft = text;
        // This leads back through refresh to syncField, which finds the same edit ID and keeps the
        // field. The callback is empty once the editor is being destroyed, hence the check.
        if (model->changed) model->changed();
    };
    // The commit that losing the focus sends arrives a turn later, maybe after the editor went.
    field_->onCommit = [model, alive](std::int64_t id, SheetEditorModel::Move move) {
        if (!alive.expired()) model->commit(id, move);
    };
    field_->onCancel = [model, alive](std::int64_t id) {
        if (!alive.expired()) model->cancel(id);
    };
    field_->set_parent(*this);
    queue_allocate();
}

void SheetGridCanvas::size_allocate_vfunc(int width, int height, int baseline) {
    Gtk::Widget::size_allocate_vfunc(width, height, baseline);
    auto place = [](Gtk::Widget& child, double x, double y, double w, double h) {
        int minimum = 0, natural = 0, mb = 0, nb = 0;
        // GTK expects a widget to be measured before it is allocated and warns otherwise; the
        // measured sizes themselves are not used.
        child.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
        child.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, mb, nb);
        child.size_allocate(Gtk::Allocation(int(x), int(y), std::max(1, int(w)), std::max(1, int(h))), -1);
    };
    place(addRow_, 0, top + double(model_.grid.rowCount()) * rowH, gutter, addRowHeight);
    const double sy = scrollY();
    for (std::size_t i = 0; i < standIns_.letters.size(); ++i) {
        const std::int64_t c = standIns_.firstColumn + std::int64_t(i);
        place(*standIns_.letters[i], columnX(c), sy, model_.width(c), letters);
        if (standIns_.headers[i]->get_visible()) place(*standIns_.headers[i], columnX(c), sy + letters, model_.width(c), rowH);
    }
    for (std::size_t i = 0; i < standIns_.rows.size(); ++i)
        place(*standIns_.rows[i], 0, top + double(standIns_.firstRow + std::int64_t(i)) * rowH, gutter, rowH);
    const std::size_t columns = standIns_.letters.size();
    // The column count is a divisor in the loop, so no columns must mean no pass through it.
    for (std::size_t i = 0; columns > 0 && i < standIns_.cells.size(); ++i) {
        if (!standIns_.cells[i]->get_visible()) continue;
        const std::int64_t r = standIns_.firstRow + std::int64_t(i / columns), c = standIns_.firstColumn + std::int64_t(i % columns);
        place(*standIns_.cells[i], columnX(c), top + double(r) * rowH, model_.width(c), rowH);
    }
    if (!field_ || !model_.editing) return;
    const auto& p = *model_.editing;
    double x = columnX(p.column), w = model_.width(p.column);
    // A header field sits in the pinned band and moves with the scroll position, while a cell's
    // field stays at its row in the content.
    double y = p.row < 0 ? scrollY() + letters : top + double(p.row) * rowH;
    // The inset leaves room for the 2 wide accent border that snapshot_vfunc paints around an
    // edited cell: a cell 100 wide gets a field 96 wide, starting 2 in. The header has no such
    // border, so its field fills the cell.
    double inset = p.row < 0 ? 0 : 2;
    Gtk::Allocation a(int(x + inset), int(y + inset), std::max(1, int(w - 2 * inset)), std::max(1, int(rowH - 2 * inset)));
    field_->size_allocate(a, -1);
}

void SheetGridCanvas::followFocusRequest() {
    // A sheet that cannot be edited now still takes the keys from the composer when clicked.
    if (model_.editing) return;
    // keyFocus changes when the model wants the keys on the grid, and focusHandled_ remembers the
    // last value acted on. While an edit runs the method returns before this, so the request stays
    // open until a later refresh.
    if (model_.keyFocus == focusHandled_) return;
    focusHandled_ = model_.keyFocus;
    focusIdle_.disconnect();
    // Waits a turn so that the click or change now being handled is finished before the focus
    // moves. The canvas may have been hidden by then, and an unmapped widget is not asked to take
    // it.
    focusIdle_ = Glib::signal_idle().connect([this] {
        if (get_mapped()) grab_focus();
        return false;
    });
}

// Paints from back to front: data rows, the add-row button, the pinned band, the header row, then
// the edit field. The order is what makes the letters and header cover the rows that scroll under
// them.
void SheetGridCanvas::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* s = snapshotRef->gobj();
    const auto& grid = model_.grid;
    const double sy = scrollY();
    const double sx = scroller_.get_hadjustment()->get_value(), pageW = scroller_.get_hadjustment()->get_page_size();
    const double width = offsets_.empty() ? gutter : offsets_.back();
    const StyleColor accent = MorvaneStyle::accent.resolve(dark), accentText = MorvaneStyle::accentText.resolve(dark);
    const auto touched = model_.touched();
    const auto& selection = model_.selection;
    auto bounds = selection ? std::optional(grid.bounds(*selection)) : std::nullopt;
    const bool cellSelection = selection && selection->kind == SheetSelection::Kind::cells;

    // Columns in sight, so wide sheets draw no more than tall ones.
    const auto [firstColumn, lastColumn] = columnsInSight();

    auto text = [&](const std::string& value, const Pango::FontDescription& f, const StyleColor& colour, double x, double y,
                    double w, double h, bool right, bool centre = false) {
        if (value.empty()) return;
        layout_->set_font_description(f);
        layout_->set_text(value);
        int tw = 0, th = 0;
        layout_->get_pixel_size(tw, th);
        // Centring wins over right alignment. Text 30 wide set right in a cell at x 100 with width
        // 80 starts at 100 + 80 - 10 - 30 = 140, which leaves a margin of 10.
        double tx = centre ? x + (w - tw) / 2 : right ? x + w - 10 - tw : x + 10;
        graphene_rect_t clip = GRAPHENE_RECT_INIT(float(x), float(y), float(w), float(h));
        // The clip is pushed before the translation, so its rectangle is still in sheet
        // coordinates. It keeps long values from running into the next cell.
        gtk_snapshot_push_clip(s, &clip);
        gtk_snapshot_save(s);
        graphene_point_t at = GRAPHENE_POINT_INIT(float(tx), float(y + (h - th) / 2));
        gtk_snapshot_translate(s, &at);
        GdkRGBA rgba = PadDraw::rgba(colour);
        gtk_snapshot_append_layout(s, layout_->gobj(), &rgba);
        gtk_snapshot_restore(s);
        gtk_snapshot_pop(s);
    };
    auto gutterCell = [&](const std::string& label, double y, bool on, bool tinted) {
        fill(s, 0, y, gutter, rowH, on ? accent.withOpacity(0.14) : ink(dark, 0.025));
        text(label, smallFont(), on ? accentText : ink(dark, 0.4), 0, y, gutter, rowH, false, true);
        // The marker bar comes after the gutter's background, which would otherwise tint it.
        if (tinted) fill(s, 0, y, 2, rowH, accent);
        fill(s, gutter - 1, y, 1, rowH, ink(dark, 0.08));
    };

    // Data rows in sight.
    const auto [first, last] = rowsInSight();
    // Kept as a half-open range, one past the last drawn row, unlike the inclusive pair it comes
    // from.
    drawn_ = {first, last + 1};
    for (std::int64_t r = first; r <= last; ++r) {
        const double y = top + double(r) * rowH;
        // touched counts records from the header, so 0 is the header and data row r is r + 1.
        const bool tinted = touched.contains(r + 1);
        const bool rowOn = selection && selection->kind == SheetSelection::Kind::rows && selection->rowRange.first <= r &&
                           r <= selection->rowRange.second;
        if (tinted) fill(s, 0, y, width, rowH, accent.withOpacity(0.08));
        gutterCell(std::to_string(r + 2), y, rowOn, tinted);
        for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
            const double x = columnX(c), w = model_.width(c);
            // The bounds hold the row range first and the column range second, both inclusive.
            const bool inRange = bounds && bounds->first.first <= r && r <= bounds->first.second && bounds->second.first <= c &&
                                 c <= bounds->second.second;
            const bool active = cellSelection && model_.anchor == SheetEditorModel::Point{r, c};
            // The anchor cell is left without the range tint, so it stands out from the rest of
            // the selection by its plain ground and its border.
            if (inRange && !active) fill(s, x, y, w, rowH, accent.withOpacity(0.08));
            // The field lies over this cell and shows the draft, so the stored value is not
            // painted underneath.
            if (model_.editing == SheetEditorModel::Point{r, c}) {
                border(s, x, y, w, rowH, 2, accent);
            } else {
                bool numeric = model_.isNumeric(c);
                text(oneLine(grid.value(r, c)), numeric ? numberFont() : plainFont(), ink(dark, numeric ? 0.75 : 0.88), x, y, w,
                     rowH, numeric);
                if (active) border(s, x, y, w, rowH, 1.5, accent);
            }
            fill(s, x + w - 1, y, 1, rowH, ink(dark, 0.06));
        }
        fill(s, 0, y + rowH - 1, width, 1, ink(dark, 0.06));
    }
    // The add-row button under the last row.
    snapshot_child(addRow_, snapshotRef);

    // The pinned letters and header rows, over whatever scrolled under them.
    const double hy = sy;
    // The band must be opaque to hide the rows below it. It reaches at least to the view's right
    // edge, so a sheet narrower than the window has no gap beside its last column.
    fill(s, 0, hy, std::max(width, sx + pageW), top, StyleColor::white(1).withOpacity(1));
    if (dark) fill(s, 0, hy, std::max(width, sx + pageW), top, StyleColor{0.12, 0.11, 0.14, 1});
    for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
        const double x = columnX(c), w = model_.width(c);
        const bool on = selection && selection->kind == SheetSelection::Kind::columns && selection->columnRange.first <= c &&
                        c <= selection->columnRange.second;
        fill(s, x, hy, w, letters, on ? accent.withOpacity(0.14) : ink(dark, 0.025));
        text(CellRef::letters(long(c)), smallFont(), on ? accentText : ink(dark, 0.45), x, hy, w, letters, false, true);
        fill(s, x + w - 1, hy, 1, letters, ink(dark, 0.06));
    }
    fill(s, 0, hy + letters - 1, width, 1, ink(dark, 0.08));
    const double headerY = hy + letters;
    const bool headerTinted = touched.contains(0);
    if (headerTinted) fill(s, 0, headerY, width, rowH, accent.withOpacity(0.08));
    gutterCell("1", headerY, false, headerTinted);
    const auto& header = grid.records.empty() ? std::vector<SheetGrid::Cell>{} : grid.records.front().cells;
    for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
        const double x = columnX(c), w = model_.width(c);
        if (model_.editing == SheetEditorModel::Point{-1, c}) continue;
        std::string name = c < std::int64_t(header.size()) ? header[std::size_t(c)].value : "";
        text(oneLine(name), headerFont(), ink(dark, 0.55), x, headerY, w, rowH, model_.isNumeric(c));
        fill(s, x + w - 1, headerY, 1, rowH, ink(dark, 0.06));
    }
    fill(s, 0, headerY + rowH - 1, width, 1, ink(dark, 0.12));

    // Painted last, because a header field drawn any earlier would be covered by the band.
    if (field_) snapshot_child(*field_, snapshotRef);
}

namespace {

// One row of a menu. A null label makes a divider, and the other members are then not read.
struct MenuEntry {
    const char* label;
    const char* symbol;
    // The same word serves as action name, as the ID joining the button to its menu item, and as
    // the end of the widget's name, so it must be unique within a menu.
    const char* action;  // in the "sheet" group
    bool destructive = false;
};

// A menu of rows that each show the entry's symbol before its words; a null label divides.
Gtk::PopoverMenu* symbolMenu(const std::vector<MenuEntry>& entries) {
    auto model = Gio::Menu::create();
    auto section = Gio::Menu::create();
    model->append_section(section);
    for (const auto& entry : entries) {
        if (!entry.label) {
            section = Gio::Menu::create();
            model->append_section(section);
            continue;
        }
        auto item = Gio::MenuItem::create(entry.label, std::string("sheet.") + entry.action);
        // The custom attribute reserves a place in the popover, which add_child fills below with
        // the button of the same ID. The two strings have to match or the button is not shown.
        item->set_attribute_value("custom", Glib::Variant<Glib::ustring>::create(entry.action));
        section->append_item(item);
    }
    // The menu is returned without a parent. The caller parents it and has to unparent it before
    // showing another or going away.
    auto* menu = Gtk::make_managed<Gtk::PopoverMenu>(model);
    for (const auto& entry : entries) {
        if (!entry.label) continue;
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("flat");
        button->add_css_class("pad-sheet-menu-item");
        if (entry.destructive) button->add_css_class("destructive-action");
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->append(*PadDraw::symbolImage(entry.symbol, 14));
        auto* words = Gtk::make_managed<Gtk::Label>(entry.label);
        words->set_xalign(0);
        row->append(*words);
        button->set_child(*row);
        // Tying the button to the action also greys it out when the action is disabled, so the
        // editable checks in the callers reach the button without further code.
        button->set_action_name(std::string("sheet.") + entry.action);
        button->set_name(std::string("pad-sheet-menu-") + entry.action);
        PadDraw::label(*button, entry.label);
        // A custom button does not close the popover by itself.
        button->signal_clicked().connect([menu] { menu->popdown(); });
        menu->add_child(*button, entry.action);
    }
    return menu;
}

}  // namespace

void SheetGridCanvas::showHeaderMenu(std::int64_t column, double x, double y) {
    // An open edit is committed first, so that sorting or moving columns works on the finished
    // text and no field is left over a column that shifts.
    if (model_.editing) model_.commit(model_.editID, SheetEditorModel::Move::stay);
    bool editable = model_.session()->isEditable();
    auto actions = Gio::SimpleActionGroup::create();
    auto add = [&](const char* name, bool enabled, std::function<void()> run) {
        std::weak_ptr<bool> alive = alive_;
        auto action = actions->add_action(name, [run, alive] {
            // Running the change a turn later lets the click and the menu's closing finish before
            // the sheet and its widgets are rebuilt. The canvas may be gone by then, so the token
            // is checked again.
            Glib::signal_idle().connect_once([run, alive] {
                if (!alive.expired()) run();
            });
        });
        action->set_enabled(enabled);
    };
    SheetEditorModel* m = &model_;
    add("sort-ascending", editable, [m, column] { m->sort(column, true); });
    add("sort-descending", editable, [m, column] { m->sort(column, false); });
    add("rename", editable, [m, column] { m->beginEdit({-1, column}, true, std::nullopt); });
    add("insert-left", editable, [m, column] { m->insertColumn(column); });
    // Inserting right of a column is inserting before the one after it: right of column 2 means
    // index 3.
    add("insert-right", editable, [m, column] { m->insertColumn(column + 1); });
    // The last remaining column cannot be deleted, so a sheet always keeps one through this menu.
    add("delete-column", editable && model_.columns() >= 2, [m, column] { m->deleteColumn(column); });
    // The row menu uses the same group name, so opening either menu replaces the other's actions.
    // The popover finds the group through its parent, the canvas.
    insert_action_group("sheet", actions);
    if (menu_) menu_->unparent();
    menu_ = symbolMenu({{"Sort Ascending", "arrow.up", "sort-ascending"},
                        {"Sort Descending", "arrow.down", "sort-descending"},
                        {nullptr, nullptr, nullptr},
                        {"Rename\u2026", "pencil", "rename"},
                        {"Insert Column Left", "arrow.left.to.line", "insert-left"},
                        {"Insert Column Right", "arrow.right.to.line", "insert-right"},
                        {"Delete Column", "trash", "delete-column", true}});
    menu_->set_name("pad-sheet-header-menu");
    menu_->set_parent(*this);
    menu_->set_has_arrow(false);
    Gdk::Rectangle at(int(columnX(column)), int(scrollY() + letters), int(model_.width(column)), int(rowH));
    (void)x;
    (void)y;
    menu_->set_pointing_to(at);
    menu_->popup();
}

void SheetGridCanvas::showRowMenu(std::int64_t row, double x, double y) {
    bool editable = model_.session()->isEditable();
    auto actions = Gio::SimpleActionGroup::create();
    SheetEditorModel* m = &model_;
    // The actions hold the row number from the moment the menu opened, run a turn later like those
    // of the header menu, and share a single enabled state.
    auto add = [&](const char* name, std::function<void()> run) {
        std::weak_ptr<bool> alive = alive_;
        auto action = actions->add_action(name, [run, alive] {
            Glib::signal_idle().connect_once([run, alive] {
                if (!alive.expired()) run();
            });
        });
        action->set_enabled(editable);
    };
    add("insert-above", [m, row] { m->insertRow(row); });
    add("insert-below", [m, row] { m->insertRow(row + 1); });
    add("delete-row", [m, row] { m->deleteRow(row); });
    insert_action_group("sheet", actions);
    if (menu_) menu_->unparent();
    menu_ = symbolMenu({{"Insert Row Above", "arrow.up.to.line", "insert-above"},
                        {"Insert Row Below", "arrow.down.to.line", "insert-below"},
                        {"Delete Row", "trash", "delete-row", true}});
    menu_->set_name("pad-sheet-row-menu");
    menu_->set_parent(*this);
    menu_->set_has_arrow(false);
    // Unlike the header menu, this one opens at the pointer, as a rectangle of one pixel.
    menu_->set_pointing_to(Gdk::Rectangle(int(x), int(y), 1, 1));
    menu_->popup();
}

// ---- The editor ----

PadSheetEditor::PadSheetEditor(std::shared_ptr<PadArtifactSession> session)
    : Gtk::Box(Gtk::Orientation::VERTICAL), session_(std::move(session)), model_(session_) {
    set_name("pad-artifact-sheet");
    add_css_class("pad-sheet-editor");
    installLooks();

    strip_.set_name("pad-sheet-strip");
    strip_.set_size_request(-1, 36);
    strip_.set_margin_start(12);
    strip_.set_margin_end(12);
    chip_.set_name("pad-sheet-chip");
    chip_.add_css_class("pad-sheet-chip");
    chip_.set_size_request(34, 21);
    chip_.set_valign(Gtk::Align::CENTER);
    PadDraw::setSymbol(function_, "function", 11);
    function_.set_opacity(0.35);
    value_.set_name("pad-sheet-value");
    value_.set_ellipsize(Pango::EllipsizeMode::END);
    value_.set_single_line_mode(true);
    value_.set_xalign(0);
    value_.set_hexpand(true);
    strip_.append(chip_);
    strip_.append(function_);
    strip_.append(value_);
    append(strip_);

    rule_.set_size_request(-1, 1);
    rule_.add_css_class("pad-sheet-rule");
    append(rule_);

    scroller_.set_name("pad-sheet-grid");
    scroller_.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    scroller_.set_hexpand(true);
    // The canvas hooks into the scroller's adjustments as it is built, so the scroller comes
    // first. It is owned here by a unique_ptr, not by the scroller.
    canvas_ = std::make_unique<SheetGridCanvas>(model_, scroller_);
    scroller_.set_child(*canvas_);
    overlay_.set_child(scroller_);
    // The border covers the whole grid, so it must let clicks and scrolling through to the canvas
    // beneath.
    writingBorder_.set_can_target(false);
    writingBorder_.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
        if (!session_->isWriting.peek()) return;
        // A rainbow line along the edge, inset 2, while the agent writes the sheet.
        double inset = 2 + 0.75, r = 10;
        auto gradient = Cairo::LinearGradient::create(0, 0, w, 0);
        const auto& colours = MorvaneStyle::rainbow;
        // Stops are spread evenly from 0 to 1 by dividing by one less than the number of colours,
        // which therefore has to be at least two.
        for (std::size_t i = 0; i < colours.size(); ++i)
            gradient->add_color_stop_rgba(double(i) / double(colours.size() - 1), colours[i].r, colours[i].g, colours[i].b, colours[i].a);
        // A 1.5 wide stroke is centred on its path, so the path lies 2.75 in to leave 2 clear
        // pixels. At a width of 200 it runs from 2.75 to 197.25 and the ink from 2 to 198.
        double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
        cr->begin_new_sub_path();
        // Four quarter arcs go clockwise from the top right corner, and cairo joins them with the
        // straight sides.
        cr->arc(x1 - r, y0 + r, r, -M_PI / 2, 0);
        cr->arc(x1 - r, y1 - r, r, 0, M_PI / 2);
        cr->arc(x0 + r, y1 - r, r, M_PI / 2, M_PI);
        cr->arc(x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
        cr->close_path();
        cr->set_source(gradient);
        cr->set_line_width(1.5);
        cr->stroke();
    });
    overlay_.add_overlay(writingBorder_);
    overlay_.set_vexpand(true);
    append(overlay_);

    footerBox_.set_name("pad-sheet-footer");
    footerBox_.add_css_class("pad-sheet-footer");
    footerBox_.set_size_request(-1, 30);
    footerText_.set_hexpand(true);
    footerText_.set_xalign(1);
    footerText_.set_margin_start(12);
    footerText_.set_margin_end(12);
    footerText_.set_single_line_mode(true);
    footerBox_.append(footerText_);
    append(footerBox_);

    // Set once the widgets exist, because refresh touches the strip, the footer and the canvas.
    model_.changed = [this] { refresh(); };
    canvas_->dark = PadAppearance::shared().dark();
}

// Clearing the callback keeps a late model change from reaching refresh while members are being
// destroyed. The canvas is then taken out of the scroller, so that its unique_ptr can destroy it
// without a parent still holding it.
PadSheetEditor::~PadSheetEditor() {
    model_.changed = nullptr;
    scroller_.unset_child();
}

// Starts three watches: a new revision reloads the model, a change of editability locks or
// redraws, and the last covers looks alone.
void PadSheetEditor::observeSession() {
    revision_ = observeChanges([this] { return session_->revision(); }, [this](std::int64_t) { model_.reload(); });
    editable_ = observeChanges([this] { return session_->isEditable(); }, [this](bool editable) {
        // Locking goes before the refresh, so the refresh already shows the locked state and
        // syncField takes the field away.
        if (!editable) model_.lock();
        refresh();
    });
    // The two values are read and dropped just so that the observer follows them; refresh itself
    // looks at isWriting through peek.
    looks_ = observeUpdates([this] {
        (void)session_->change();
        (void)session_->isWriting();
        refresh();
    });
}

void PadSheetEditor::on_map() {
    Gtk::Box::on_map();
    // A widget is mapped again each time it comes back into view, but the model is shown and the
    // session watched on the first occasion alone.
    if (!shown_) {
        shown_ = true;
        model_.show();
        observeSession();
    }
}

void PadSheetEditor::on_unmap() {
    // Runs at every unmap, while the widgets are still mapped, so the model can settle an open
    // edit before the view goes.
    model_.leave();
    Gtk::Box::on_unmap();
}

// The single route from model to screen: the model's changed callback and two of the session
// watches end here.
void PadSheetEditor::refresh() {
    chip_.set_text(model_.stripLabel());
    value_.set_text(model_.stripValue());
    std::string footer = model_.footerText();
    footerText_.set_text(footer);
    if (session_->isWriting.peek()) footerText_.add_css_class("pad-sheet-writing");
    else footerText_.remove_css_class("pad-sheet-writing");
    // The strip is read out as one phrase: label B3 with value 42 gives "B3, 42", and an empty
    // value leaves the label without a trailing comma.
    std::string label = model_.stripValue().empty() ? model_.stripLabel() : model_.stripLabel() + ", " + model_.stripValue();
    PadDraw::label(strip_, label);
    PadDraw::label(footerBox_, footer);
    // The content comes before the focus request, so an edit field that has ended is gone by the
    // time the canvas asks for the keys.
    canvas_->contentChanged();
    canvas_->followFocusRequest();
    writingBorder_.queue_draw();
}

}  // namespace morvane
