/*
 * Builds the settings widgets: a scrolling page frame, cards that stack rows, a row that places
 * its control beside or under its words, and ready-made controls to go in such rows. The highlight
 * kept by MacSettingsChrome ties them together: a row with an id washes itself while the highlight
 * names that id, and the page scrolls the widget with the matching name into view. Names are the
 * link between the two, so a changed name prefix must be changed in find() as well. Builders that
 * take a starting value set it before they connect the handler, so building a row reports no
 * choice.
 */
#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Settings/MobilePadSettingsIndex.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacSettingsChrome.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Settings/PadSettingsLook.h"

namespace morvane {

namespace {
// Outlasts the retries in jump(), 60 tries 16 ms apart or about 0.96 s, so a target that is laid
// out late is normally still washed when it comes into view.
constexpr unsigned clearAfterMs = 1600;

Gtk::Label* text(const std::string& value, const char* cssClass) {
    auto* label = Gtk::make_managed<Gtk::Label>(value);
    label->add_css_class(cssClass);
    label->set_xalign(0);
    return label;
}

// Depth first, the root included, and null when no name matches. The first widget in tree order
// wins, whatever the order of names: a row called "pad-setting-x" is met before the "pad-button-x"
// inside it.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), std::string(root.get_name())) != names.end()) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = findNamed(*child, names)) return found;
    return nullptr;
}
}  // namespace

PadSettingsPageView::PadSettingsPageView(std::shared_ptr<MacBrowser> browser, MobilePadSettingsSection section, Gtk::Widget* accessory)
    : browser_(std::move(browser)) {
    PadSettingsLook::install();
    add_css_class("pad-settings-page");
    set_name(std::string("pad-settings-page-") + std::string(rawValue(section)));
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_hexpand(true);
    set_vexpand(true);

    column_.set_margin_start(36);
    column_.set_margin_end(36);
    column_.set_margin_top(34);
    column_.set_margin_bottom(48);

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    titles->set_hexpand(true);
    auto* heading = text(std::string(title(section)), "pad-settings-heading");
    heading->set_wrap(true);
    heading->set_name("pad-settings-title");
    titles->append(*heading);
    auto* subtitleLabel = text(std::string(MacSettings::subtitle(section)), "pad-settings-subtitle");
    subtitleLabel->set_wrap(true);
    titles->append(*subtitleLabel);
    header->append(*titles);
    if (accessory) header->append(*accessory);
    column_.append(*header);

    set_child(column_);

    // A highlight can change while the page is up, or be set before it is shown. jump() ignores an
    // unmapped page, so the map handler takes up the second case.
    changed_ = browser_->settingsChrome().changed().connect([this] { jump(browser_, *this); });
    signal_map().connect([this] { jump(browser_, *this); });
}

// The changed() handler holds a bare pointer to this page, and the browser's chrome can outlive
// the page.
PadSettingsPageView::~PadSettingsPageView() { changed_.disconnect(); }

void PadSettingsPageView::add(Gtk::Widget& content) { column_.append(content); }

Gtk::Widget* PadSettingsPageView::find(Gtk::Widget& root, const std::string& id) {
    return findNamed(root, {"pad-setting-" + id, "pad-button-" + id, id});
}

bool PadSettingsPageView::scrollTo(Gtk::Widget& target) {
    Gtk::ScrolledWindow* scroller = nullptr;
    for (auto* w = target.get_parent(); w && !scroller; w = w->get_parent()) scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
    if (!scroller || !scroller->get_child() || target.get_height() <= 0) return false;
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(target.gobj(), scroller->get_child()->gobj(), &bounds)) return false;
    auto adjustment = scroller->get_vadjustment();
    double centre = bounds.origin.y + bounds.size.height / 2 - adjustment->get_page_size() / 2;
    // A target near the top or bottom cannot reach the middle, so the value stays in the
    // scrollable range: with a lower end of 0, an upper end of 1000 and a page of 600 it stays
    // between 0 and 400.
    adjustment->set_value(std::clamp(centre, adjustment->get_lower(), adjustment->get_upper() - adjustment->get_page_size()));
    return true;
}

void PadSettingsPageView::jump(std::shared_ptr<MacBrowser> browser, Gtk::Widget& root) {
    auto highlight = browser->settingsChrome().highlight();
    if (!highlight || !root.get_mapped()) return;
    // Each jump clears only its own highlight, and runs on even when the page is gone.
    std::weak_ptr<MacBrowser> weak = browser;
    std::string id = *highlight;
    Glib::signal_timeout().connect_once([weak, id] {
        auto b = weak.lock();
        if (b && b->settingsChrome().highlight() == id) b->settingsChrome().setHighlight(std::nullopt);
    }, clearAfterMs);
    // The target may not be laid out yet: try again on the next frames.
    auto tries = std::make_shared<int>(0);
    auto* rootPtr = &root;
    auto attempt = std::make_shared<sigc::connection>();
    *attempt = Glib::signal_timeout().connect([rootPtr, id, tries] {
        // The 61st tick gives up, so an id with no widget under this root does not keep the timer
        // running for good.
        if (++*tries > 60) return false;
        auto* target = find(*rootPtr, id);
        return !(target && scrollTo(*target));
    }, 16);
    // The retry holds a bare pointer to the root, so it has to stop when the root leaves the
    // screen, before the widget can be destroyed. The handler also disconnects itself, or jumps
    // would pile up handlers on a root that stays in use.
    auto unmapped = std::make_shared<sigc::connection>();
    *unmapped = rootPtr->signal_unmap().connect([attempt, unmapped] {
        attempt->disconnect();
        unmapped->disconnect();
    });
}

// The id becomes the widget name with no prefix, which is the third form find() looks for.
PadSettingsCard::PadSettingsCard(std::optional<std::string> title, std::optional<std::string> footer, std::optional<std::string> id)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    PadSettingsLook::install();
    add_css_class("pad-settings-card");
    if (id) set_name(*id);
    if (title) {
        auto* heading = text(Text::uppercased(*title), "pad-settings-card-title");
        heading->set_margin_start(4);
        append(*heading);
    }
    body_.add_css_class("pad-settings-card-body");
    // The style sheet rounds the body's corners; clipping keeps the wash of the first and last
    // rows inside them.
    body_.set_overflow(Gtk::Overflow::HIDDEN);
    append(body_);
    if (footer) {
        auto* foot = text(*footer, "pad-settings-card-footer");
        foot->set_wrap(true);
        foot->set_margin_start(4);
        foot->set_margin_end(4);
        append(*foot);
    }
}

// A divider goes before each row but the first, so none trails the last: three rows make five
// children of the body, while rows_ is 3.
void PadSettingsCard::add(Gtk::Widget& row) {
    if (rows_ > 0) {
        auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
        divider->add_css_class("pad-settings-divider");
        divider->set_margin_start(16);
        body_.append(*divider);
    }
    body_.append(row);
    ++rows_;
}

// The words go in column_ and the control, if there is one, in trailing_. With the box's layout
// manager gone, GTK asks measure_vfunc and size_allocate_vfunc instead, so a further child
// appended here would get no place until those two handle it. Without an id the row has an empty
// name and takes no wash.
PadSettingsRow::PadSettingsRow(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail,
                               std::optional<std::string> id, Gtk::Widget* trailing)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 14) {
    PadSettingsLook::install();
    // The row lays out its two parts itself (below), not as a box.
    unset_layout_manager();
    add_css_class("pad-settings-row");
    set_name(id ? "pad-setting-" + *id : "");
    PadDraw::label(*this, title);
    set_size_request(-1, 52);
    set_margin_start(0);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    column->set_valign(Gtk::Align::CENTER);
    column->set_hexpand(true);
    column->set_margin_start(16);
    // A narrow page (beside the agent panel) wraps the title rather than pushing the page wider.
    auto* titleLabel = text(title, "pad-settings-row-title");
    titleLabel->set_wrap(true);
    titleLabel->set_wrap_mode(Pango::WrapMode::WORD);
    column->append(*titleLabel);
    // With no detail given, detail_ stays out of the row, so text set later through detailLabel()
    // is not shown.
    if (detail) {
        detail_.set_text(*detail);
        detail_.add_css_class("pad-settings-row-detail");
        detail_.set_name("pad-settings-row-detail");
        detail_.set_xalign(0);
        detail_.set_wrap(true);
        column->append(detail_);
        column->set_margin_top(6);
        column->set_margin_bottom(6);
    }
    append(*column);
    column_ = column;
    if (trailing) {
        trailing->set_valign(Gtk::Align::CENTER);
        trailing->set_margin_start(12);
        trailing->set_margin_end(16);
        append(*trailing);
        trailing_ = trailing;
    } else {
        column->set_margin_end(16);  // no control keeps the words off the row's end
    }
    if (id) PadSettingsControls::highlight(*this, chrome, *id);
}

namespace {
constexpr int rowSpacing = 14;
constexpr int stackedGap = 8;  // under a control that went below the words
}  // namespace

// GTK counts a child's margins in what it measures, so the 16 at the row's ends and the 12 before
// the control need no adding. Without a control its two widths stay 0.
PadSettingsRow::Widths PadSettingsRow::widths() const {
    Widths w;
    int mb = 0, nb = 0;
    column_->measure(Gtk::Orientation::HORIZONTAL, -1, w.columnMinimum, w.columnNatural, mb, nb);
    if (trailing_) trailing_->measure(Gtk::Orientation::HORIZONTAL, -1, w.trailingMinimum, w.trailingNatural, mb, nb);
    return w;
}

// Chooses the layout from minimum widths: words of at least 120 and a control of at least 80 need
// 120 + 14 + 80 = 214, so 214 stays side by side and 213 stacks. A negative width is GTK's way of
// saying no limit.
bool PadSettingsRow::sideBySide(int width) const {
    if (!trailing_ || !trailing_->get_visible()) return true;
    auto w = widths();
    return width < 0 || width >= w.columnMinimum + rowSpacing + w.trailingMinimum;
}

// Has to make the same choice of layout as size_allocate_vfunc, with the same split of the width.
// If the two drift apart, the words can wrap to more lines than the height allows for.
void PadSettingsRow::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    const bool trailing = trailing_ && trailing_->get_visible();
    auto w = widths();
    int mb = 0, nb = 0;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // The larger of the two, not their sum, is the least width. With the sum, GTK would not
        // give the row a width small enough for stacking to happen.
        minimum = trailing ? std::max(w.columnMinimum, w.trailingMinimum) : w.columnMinimum;
        natural = trailing ? w.columnNatural + rowSpacing + w.trailingNatural : w.columnNatural;
        return;
    }
    if (!trailing) {
        column_->measure(Gtk::Orientation::VERTICAL, forSize, minimum, natural, mb, nb);
        return;
    }
    int tMin = 0, tNat = 0;
    if (sideBySide(forSize)) {
        const int width = forSize < 0 ? w.columnNatural + rowSpacing + w.trailingNatural : forSize;
        // The control gets its natural width if the words keep their minimum, otherwise what is
        // left. At width 300, with words of at least 120 and a control of 80 to 200, that is 300 -
        // 14 - 120 = 166. The inner max keeps the upper bound from falling under the lower one,
        // which std::clamp does not allow.
        const int tWidth = std::clamp(w.trailingNatural, w.trailingMinimum, std::max(w.trailingMinimum, width - rowSpacing - w.columnMinimum));
        int cMin = 0, cNat = 0;
        column_->measure(Gtk::Orientation::VERTICAL, width - rowSpacing - tWidth, cMin, cNat, mb, nb);
        trailing_->measure(Gtk::Orientation::VERTICAL, tWidth, tMin, tNat, mb, nb);
        minimum = std::max(cMin, tMin);
        natural = std::max(cNat, tNat);
        return;
    }
    // Stacked, the words wrap at the full width and the heights add up: 40 for the words, 34 for
    // the control and the gap of 8 make 82.
    int cMin = 0, cNat = 0;
    column_->measure(Gtk::Orientation::VERTICAL, forSize, cMin, cNat, mb, nb);
    trailing_->measure(Gtk::Orientation::VERTICAL, std::min(forSize, w.trailingNatural), tMin, tNat, mb, nb);
    minimum = cMin + tMin + stackedGap;
    natural = cNat + tNat + stackedGap;
}

void PadSettingsRow::size_allocate_vfunc(int width, int height, int) {
    const bool trailing = trailing_ && trailing_->get_visible();
    if (!trailing) {
        column_->size_allocate(Gtk::Allocation(0, 0, width, height), -1);
        return;
    }
    auto w = widths();
    if (sideBySide(width)) {
        const int tWidth = std::clamp(w.trailingNatural, w.trailingMinimum, std::max(w.trailingMinimum, width - rowSpacing - w.columnMinimum));
        const int cWidth = std::max(0, width - rowSpacing - tWidth);
        column_->size_allocate(Gtk::Allocation(0, 0, cWidth, height), -1);
        trailing_->size_allocate(Gtk::Allocation(cWidth + rowSpacing, 0, tWidth, height), -1);
        return;
    }
    int cMin = 0, cNat = 0, tMin = 0, tNat = 0, mb = 0, nb = 0;
    column_->measure(Gtk::Orientation::VERTICAL, width, cMin, cNat, mb, nb);
    const int tWidth = std::min(width, std::max(w.trailingMinimum, w.trailingNatural));
    trailing_->measure(Gtk::Orientation::VERTICAL, tWidth, tMin, tNat, mb, nb);
    // Spare height goes to the words, and the gap stays under the control. With a height of 120
    // and a control of 34, the words get 120 - 34 - 8 = 78, and the control starts at 78. The
    // words' minimum wins when the height is short.
    const int cHeight = std::max(cMin, height - tNat - stackedGap);
    column_->size_allocate(Gtk::Allocation(0, 0, width, cHeight), -1);
    // Its start lined up with the words above (the column's 16 less the control's own 12).
    trailing_->size_allocate(Gtk::Allocation(4, cHeight, std::min(tWidth, width - 4), std::max(tMin, height - cHeight - stackedGap)), -1);
}

namespace PadSettingsControls {

void highlight(Gtk::Widget& widget, MacSettingsChrome& chrome, const std::string& id) {
    // The wash rule in the style sheet needs both classes, so a widget that is not a row gets the
    // row class here.
    widget.add_css_class("pad-settings-row");
    auto apply = [&widget, &chrome, id] {
        if (chrome.highlight() == id) widget.add_css_class("pad-washed");
        else widget.remove_css_class("pad-washed");
    };
    apply();
    auto connection = std::make_shared<sigc::connection>(chrome.changed().connect(apply));
    // The handler keeps a reference to the widget, so it must go when the widget does; the chrome
    // may live on.
    widget.signal_destroy().connect([connection] { connection->disconnect(); });
}

// The handler follows the switch's property, so set runs for a change made by code as well as for
// a click, but not for the starting value.
PadSettingsRow* toggle(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, const std::string& id, bool on,
                       std::function<void(bool)> set) {
    auto* control = Gtk::make_managed<Gtk::Switch>();
    control->set_active(on);
    PadDraw::identify(*control, ("pad-toggle-" + id).c_str(), title.c_str());
    control->property_active().signal_changed().connect([control, set = std::move(set)] { set(control->get_active()); });
    return Gtk::make_managed<PadSettingsRow>(chrome, title, std::move(detail), id, control);
}

// selected is an index into labels. A negative one shows the drop-down with nothing chosen; the
// handler skips that empty state, so choose gets real indexes.
PadSettingsRow* picker(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, const std::string& id,
                       const std::vector<std::string>& labels, int selected, std::function<void(int)> choose) {
    std::vector<Glib::ustring> strings(labels.begin(), labels.end());
    auto* control = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(strings));
    control->add_css_class("pad-settings-plain");
    control->add_css_class("pad-settings-value");
    control->set_selected(selected < 0 ? GTK_INVALID_LIST_POSITION : guint(selected));
    PadDraw::identify(*control, ("pad-picker-" + id).c_str(), title.c_str());
    control->property_selected().signal_changed().connect([control, choose = std::move(choose)] {
        if (control->get_selected() != GTK_INVALID_LIST_POSITION) choose(int(control->get_selected()));
    });
    return Gtk::make_managed<PadSettingsRow>(chrome, title, std::move(detail), id, control);
}

PadSettingsRow* segments(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, const std::string& id,
                         const std::vector<std::string>& labels, int selected, std::function<void(int)> choose) {
    auto* control = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    control->add_css_class("linked");
    control->add_css_class("pad-settings-segments");
    PadDraw::identify(*control, ("pad-segments-" + id).c_str(), title.c_str());
    auto shared = std::make_shared<std::function<void(int)>>(std::move(choose));
    Gtk::ToggleButton* first = nullptr;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* segment = Gtk::make_managed<Gtk::ToggleButton>(labels[i]);
        segment->set_name("pad-segment-" + id + "-" + std::to_string(i));
        if (first) segment->set_group(*first);
        else first = segment;
        segment->set_active(int(i) == selected);
        segment->signal_toggled().connect([segment, shared, i] {
            // Moving from segment 0 to 2 fires toggled on both. The one that went off is skipped,
            // so choose runs once, with 2.
            if (segment->get_active()) (*shared)(int(i));
        });
        control->append(*segment);
    }
    return Gtk::make_managed<PadSettingsRow>(chrome, title, std::move(detail), id, control);
}

PadSettingsRow* button(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, std::optional<std::string> id,
                       const std::string& action, bool destructive, std::function<void()> perform) {
    auto* control = Gtk::make_managed<Gtk::Button>(action);
    control->add_css_class("pad-settings-action");
    if (destructive) control->add_css_class("pad-destructive");
    PadDraw::identify(*control, ("pad-button-" + (id ? *id : action)).c_str(), action.c_str());
    control->signal_clicked().connect(std::move(perform));
    return Gtk::make_managed<PadSettingsRow>(chrome, title, std::move(detail), std::move(id), control);
}

Gtk::MenuButton* menu(const std::string& face, const std::vector<Choice>& choices, const std::string& identifier) {
    auto* button = Gtk::make_managed<Gtk::MenuButton>();
    button->add_css_class("pad-settings-plain");
    auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    label->append(*text(face, "pad-settings-value"));
    auto* chevron = PadDraw::symbolImage("chevron.up.chevron.down", 10);
    chevron->add_css_class("pad-settings-secondary");
    label->append(*chevron);
    button->set_child(*label);
    button->set_always_show_arrow(false);
    PadDraw::identify(*button, identifier.c_str(), face.c_str());
    auto* popover = Gtk::make_managed<Gtk::Popover>();
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    for (const auto& choice : choices) {
        if (choice.header) {
            auto* header = text(*choice.header, "pad-settings-card-title");
            header->set_margin_top(6);
            list->append(*header);
        }
        auto* item = Gtk::make_managed<Gtk::Button>();
        item->add_css_class("flat");
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* mark = PadDraw::symbolImage("checkmark", 12);
        // Unchecked items keep an invisible mark, so the labels line up.
        mark->set_opacity(choice.checked ? 1 : 0);
        line->append(*mark);
        line->append(*text(choice.label, "pad-settings-row-title"));
        item->set_child(*line);
        PadDraw::label(*item, choice.label);
        // The action is copied into the handler and again into the idle call, so it can still run
        // if the menu is gone by then.
        item->signal_clicked().connect([popover, choose = choice.choose] {
            popover->popdown();
            // The menu may be rebuilt by the choice: let the popover close first.
            Glib::signal_idle().connect_once(choose);
        });
        list->append(*item);
    }
    popover->set_child(*list);
    button->set_popover(*popover);
    return button;
}

}  // namespace PadSettingsControls

}  // namespace morvane
