/*
 * Lays out the settings page: a column with a search field and section buttons beside the content,
 * which is the chosen section or the search results. The section and the highlighted setting live
 * in the browser's MacSettingsChrome, so open() writes them there and the changed signal brings
 * control back to showContent(). The query is kept here and goes through setQuery(), which keeps
 * the field, the clear button and the content in step. showContent() alone swaps the content, and
 * does so when its key differs from the one shown. Below narrowWidth the same widgets are
 * rearranged into a bar above the content.
 */
#include "MorvaneMac/UI/Settings/PadSettingsPage.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Settings/MobilePadSettingsIndex.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Settings/PadAboutSettings.h"
#include "MorvaneMac/UI/Settings/PadAdvancedSettings.h"
#include "MorvaneMac/UI/Settings/PadAgentSettingsPage.h"
#include "MorvaneMac/UI/Settings/PadGeneralSettings.h"
#include "MorvaneMac/UI/Settings/PadSettingsLook.h"
#include "MorvaneMac/UI/Skills/PadSkillsSettings.h"

namespace morvane {

namespace {
Gtk::Label* text(const std::string& value, const char* cssClass) {
    auto* label = Gtk::make_managed<Gtk::Label>(value);
    label->add_css_class(cssClass);
    label->set_xalign(0);
    return label;
}
}  // namespace

PadSettingsPage::PadSettingsPage(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings, std::function<bool()> sidebarHidden,
                                 std::function<void()> showSidebar)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL), browser_(std::move(browser)), settings_(settings), sidebarHidden_(std::move(sidebarHidden)),
      showSidebar_(std::move(showSidebar)) {
    PadSettingsLook::install();
    set_name("pad-settings");
    add_css_class("pad-settings");
    set_hexpand(true);
    set_vexpand(true);

    sidebar_.add_css_class("pad-settings-sidebar");
    sidebar_.set_size_request(230, -1);
    sidebar_.set_hexpand(false);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    inner->set_margin_start(12);
    inner->set_margin_end(12);
    inner->set_margin_top(12);
    inner->set_margin_bottom(8);
    inner->set_vexpand(true);

    topRow_.set_size_request(-1, 30);
    // update() finds this gap as the first child of the row, so nothing may be put before it.
    auto* gap = Gtk::make_managed<Gtk::Box>();
    gap->set_size_request(52, -1);
    gap->set_name("pad-settings-sidebar-gap");
    topRow_.append(*gap);
    showSidebarButton_.set_child(*PadDraw::symbolImage("sidebar.left", 17));
    showSidebarButton_.add_css_class("pad-settings-plain");
    showSidebarButton_.set_size_request(30, 30);
    showSidebarButton_.set_tooltip_text("Show Sidebar (Ctrl+S)");
    PadDraw::identify(showSidebarButton_, "pad-settings-show-sidebar", "Show Sidebar");
    showSidebarButton_.signal_clicked().connect([this] { if (showSidebar_) showSidebar_(); });
    topRow_.append(showSidebarButton_);
    inner->append(topRow_);

    auto* heading = text("Settings", "pad-settings-title");
    heading->set_margin_start(10);
    heading->set_margin_end(10);
    heading->set_margin_bottom(10);
    inner->append(*heading);
    // Widgets in wideOnly_ are hidden in the narrow layout, where the column becomes a bar.
    wideOnly_.push_back(heading);

    auto* searchRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    searchRow->add_css_class("pad-settings-search");
    searchRow->set_margin_bottom(10);
    auto* glass = PadDraw::symbolImage("magnifyingglass", 13);
    glass->add_css_class("pad-settings-secondary");
    searchRow->append(*glass);
    search_.set_placeholder_text("Search settings");
    search_.set_hexpand(true);
    // Narrow at rest, it fills its row: the clear button that comes with a query then fits in
    // the sections' column, which would otherwise widen and move the page beside it.
    search_.set_width_chars(6);
    search_.set_max_width_chars(6);
    search_.set_has_frame(false);
    search_.set_input_hints(Gtk::InputHints::NO_SPELLCHECK);
    search_.set_name("pad-settings-search");
    search_.signal_changed().connect([this] {
        // setQuery() writes to the field as well; updating_ keeps that write from coming back as a
        // new query.
        if (!updating_) setQuery(search_.get_text());
    });
    search_.signal_activate().connect([this] { submit(); });
    // Shown, the page gives the keys to its search field, so a word typed at once searches.
    signal_map().connect([this] { search_.grab_focus_without_selecting(); });
    searchRow->append(search_);
    clear_.set_child(*PadDraw::symbolImage("xmark.circle.fill", 13));
    clear_.add_css_class("pad-settings-plain");
    PadDraw::identify(clear_, "pad-settings-clear", "Clear Search");
    clear_.signal_clicked().connect([this] { setQuery(""); });
    clear_.set_visible(false);
    searchRow->append(clear_);
    inner->append(*searchRow);

    for (auto section : MacSettings::sidebar()) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("pad-settings-section");
        auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        label->append(*PadDraw::symbolImage(symbol(section), 14));
        auto* sectionTitle = Gtk::make_managed<Gtk::Label>(std::string(title(section)));
        label->append(*sectionTitle);
        sectionTitles_.push_back(sectionTitle);
        button->set_child(*label);
        PadDraw::identify(*button, ("pad-settings-" + std::string(rawValue(section))).c_str(), std::string(morvane::title(section)).c_str());
        button->signal_clicked().connect([this, section] { open(section); });
        buttons_.emplace_back(section, button);
        inner->append(*button);
    }
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_vexpand(true);
    inner->append(*space);
    wideOnly_.push_back(space);
    auto* divider = Gtk::make_managed<Gtk::Separator>();
    divider->set_margin_start(4);
    divider->set_margin_end(4);
    inner->append(*divider);
    wideOnly_.push_back(divider);
    about_.set_label("Morvane " + PadAboutSettings::shortVersion() + " \u00B7 About");
    about_.add_css_class("pad-settings-about");
    if (auto* child = dynamic_cast<Gtk::Label*>(about_.get_child())) child->set_xalign(0);
    about_.set_name("pad-settings-about");
    about_.signal_clicked().connect([this] { open(MobilePadSettingsSection::about); });
    inner->append(about_);
    sidebar_.append(*inner);
    inner_ = inner;
    row_.append(sidebar_);
    auto* edge = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL);
    row_.append(*edge);
    wideOnly_.push_back(edge);
    right_.set_hexpand(true);
    right_.set_vexpand(true);
    row_.append(right_);
    row_.set_hexpand(true);
    row_.set_vexpand(true);
    frame_.set_child(row_);
    frame_.set_hexpand(true);
    frame_.set_vexpand(true);
    // Lies over the page just to report its width, so it must let clicks through to the widgets
    // below.
    sizeWatch_.set_can_target(false);
    sizeWatch_.signal_resize().connect([this](int width, int) { allocated(width); });
    frame_.add_overlay(sizeWatch_);
    append(frame_);

    chromeChanged_ = browser_->settingsChrome().changed().connect([this] { showContent(); });
    update();
    showContent();
}

PadSettingsPage::~PadSettingsPage() {
    // Both handlers hold a bare pointer to this page, and an idle call may still be waiting when
    // the page goes.
    chromeChanged_.disconnect();
    relayout_.disconnect();
}

// One idle call is enough however many allocations come before it runs, so a pending one is left
// alone. It reads the width afresh, so a window dragged narrow and wide again ends in the layout
// for its last width.
void PadSettingsPage::allocated(int width) {
    const bool narrow = width < narrowWidth;
    // Rearranged after this allocation: children must not change while they are being placed.
    if (narrow != narrow_ && !relayout_.connected())
        relayout_ = Glib::signal_idle().connect([this] {
            setNarrow(frame_.get_width() < narrowWidth);
            return false;
        });
}

// Changes the existing widgets in place, so the query and the content page survive the switch. A
// new widget in the column needs either a place in wideOnly_ or settings here for both layouts.
void PadSettingsPage::setNarrow(bool narrow) {
    if (narrow == narrow_) return;
    narrow_ = narrow;
    row_.set_orientation(narrow ? Gtk::Orientation::VERTICAL : Gtk::Orientation::HORIZONTAL);
    inner_->set_orientation(narrow ? Gtk::Orientation::HORIZONTAL : Gtk::Orientation::VERTICAL);
    inner_->set_spacing(narrow ? 4 : 2);
    inner_->set_vexpand(!narrow);
    inner_->set_margin_top(narrow ? 8 : 12);
    sidebar_.set_size_request(narrow ? -1 : 230, -1);
    for (auto* widget : wideOnly_) widget->set_visible(!narrow);
    // Needs narrow_ already set, as the gap shows just in the wide layout.
    update();
    // The sections keep their symbols, and their names as tips.
    for (auto* label : sectionTitles_) label->set_visible(!narrow);
    for (auto& [section, button] : buttons_) button->set_tooltip_text(narrow ? std::string(title(section)) : std::string());
    about_.set_label(narrow ? "About" : "Morvane " + PadAboutSettings::shortVersion() + " \u00B7 About");
    if (auto* child = dynamic_cast<Gtk::Label*>(about_.get_child())) child->set_xalign(0);
    topRow_.set_size_request(-1, narrow ? -1 : 30);
    // The search row has no member of its own, so it is reached as the field's parent; wrapping
    // the field in another box would send these settings to that box.
    auto* searchRow = search_.get_parent();
    searchRow->set_margin_bottom(narrow ? 0 : 10);
    searchRow->set_hexpand(narrow);
    searchRow->set_valign(narrow ? Gtk::Align::CENTER : Gtk::Align::FILL);
}

// Blanks alone are no search: for a query of two spaces the section stays up, though the clear
// button shows, as that goes by the untrimmed text.
bool PadSettingsPage::isSearching() const { return !Text::trimmingWhitespace(query_).empty(); }

void PadSettingsPage::setQuery(const std::string& query) {
    query_ = query;
    // Text that was typed already matches and is not written back, which could move the cursor.
    if (std::string(search_.get_text()) != query) {
        updating_ = true;
        search_.set_text(query);
        updating_ = false;
    }
    clear_.set_visible(!query_.empty());
    // An empty key equals none that showContent() makes, so the content is rebuilt even for an
    // unchanged query.
    shown_.clear();
    showContent();
}

void PadSettingsPage::open(MobilePadSettingsSection section) {
    // The query goes first: while a search is on, showContent() shows results whatever the
    // section, and the click would seem to do nothing.
    setQuery("");
    browser_->settingsChrome().setSection(section);
}

void PadSettingsPage::open(const std::string& entryId) {
    const auto& entries = MacSettings::entries();
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == entryId; });
    // An id that is not among the entries changes nothing, not even the query.
    if (entry == entries.end()) return;
    setQuery("");
    // The field lets go of the keyboard so the page's controls take it.
    if (auto* root = get_root()) root->unset_focus();
    // Section before highlight: the highlight starts the hunt for a widget in the page on screen,
    // so the page that holds it has to be chosen by then.
    browser_->settingsChrome().setSection(entry->section);
    browser_->settingsChrome().setHighlight(entry->id);
}

// Opens the first entry of the first group, the one results() marks with the return sign. With
// nothing found the page stays as it is.
void PadSettingsPage::submit() {
    auto groups = MacSettings::search(query_);
    if (groups.empty() || groups.front().second.empty()) return;
    open(groups.front().second.front().id);
}

// The state of the window's sidebar is asked for at each call and not watched here, so update()
// has to run again after the sidebar is shown or hidden. With no callback it counts as not hidden.
void PadSettingsPage::update() {
    bool hidden = sidebarHidden_ && sidebarHidden_();
    // The gap keeps the place of the window's buttons beside a tall list; a row above the page needs none.
    topRow_.get_first_child()->set_visible(hidden && !narrow_);
    showSidebarButton_.set_visible(hidden);
}

// During a search no section is marked, as results can come from several. About stands apart from
// buttons_, so it gets its mark separately.
void PadSettingsPage::markSections() {
    auto section = browser_->settingsChrome().section();
    for (auto& [s, button] : buttons_) {
        bool selected = !isSearching() && s == section;
        if (selected) button->add_css_class("pad-selected");
        else button->remove_css_class("pad-selected");
        // The class is just for the eye; this tells screen readers the same. The -1 ends GTK's
        // variable argument list.
        gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected, -1);
    }
    if (!isSearching() && section == MobilePadSettingsSection::about) about_.add_css_class("pad-selected");
    else about_.remove_css_class("pad-selected");
}

void PadSettingsPage::showContent() {
    markSections();
    auto section = MacSettings::shown(browser_->settingsChrome().section());
    // The key says what is on screen. The prefixes keep a search for a section's name apart from
    // that section. An equal key returns early, so a change of highlight alone leaves the page and
    // its scroll position in place.
    std::string key = isSearching() ? "search:" + query_ : "section:" + std::string(rawValue(section));
    if (key == shown_) return;
    shown_ = key;
    // content_ is a managed widget held by right_, so removal can destroy it; the pointer is
    // replaced below before it is used again.
    if (content_) right_.remove(*content_);
    if (isSearching()) {
        content_ = results();
    } else {
        switch (section) {
        case MobilePadSettingsSection::agent: content_ = Gtk::make_managed<PadAgentSettingsPage>(browser_, settings_); break;
        case MobilePadSettingsSection::skills: {
            auto* skills = Gtk::make_managed<PadSkillsSettings>(browser_);
            // The skills page washes its own targets; it jumps when shown and when the highlight changes.
            auto jump = [this, skills] { PadSettingsPageView::jump(browser_, *skills); };
            // Mapping covers a highlight set before the page was up, the signal one set while it
            // is. The connection ends with the widget, as jump holds a bare pointer to it.
            skills->signal_map().connect(jump);
            auto connection = std::make_shared<sigc::connection>(browser_->settingsChrome().changed().connect(jump));
            skills->signal_destroy().connect([connection] { connection->disconnect(); });
            content_ = skills;
            break;
        }
        case MobilePadSettingsSection::advanced: content_ = Gtk::make_managed<PadAdvancedSettings>(browser_, settings_); break;
        case MobilePadSettingsSection::about: content_ = Gtk::make_managed<PadAboutSettings>(browser_, settings_); break;
        // The general page also stands in for a section with no case of its own.
        default: content_ = Gtk::make_managed<PadGeneralSettings>(browser_, settings_.defaults()); break;
        }
    }
    content_->set_hexpand(true);
    content_->set_vexpand(true);
    right_.append(*content_);
}

// Returns a managed widget that has no parent yet; showContent() appends it and so gives it an
// owner. Cards and rows keep the order in which the search returns them.
Gtk::Widget* PadSettingsPage::results() {
    auto groups = MacSettings::search(query_);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->add_css_class("pad-settings-results");
    scroller->set_name("pad-settings-results");
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 22);
    column->set_margin_start(36);
    column->set_margin_end(36);
    column->set_margin_top(34);
    column->set_margin_bottom(34);
    auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    heading->append(*text("Results for \u201C" + Text::trimmingWhitespace(query_) + "\u201D", "pad-settings-heading"));
    std::size_t count = 0;
    for (const auto& group : groups) count += group.second.size();
    auto* summary = text(MobilePadSettingsIndex::summary(count), "pad-settings-subtitle");
    summary->set_name("pad-settings-results-summary");
    heading->append(*summary);
    column->append(*heading);
    // Chosen by the same test as in submit(), so the mark shows what Enter opens; the two must
    // change together.
    std::optional<std::string> first = groups.empty() || groups.front().second.empty() ? std::nullopt : std::optional(groups.front().second.front().id);
    for (const auto& [section, entries] : groups) {
        auto* card = Gtk::make_managed<PadSettingsCard>(std::string(title(section)), std::nullopt, std::nullopt);
        for (const auto& entry : entries) {
            auto* row = Gtk::make_managed<Gtk::Button>();
            row->add_css_class("pad-settings-plain");
            row->set_name("pad-settings-result-" + entry.id);
            auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
            line->set_size_request(-1, 56);
            line->set_margin_start(16);
            line->set_margin_end(16);
            auto* names = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
            names->set_valign(Gtk::Align::CENTER);
            names->set_hexpand(true);
            names->append(*text(entry.title, "pad-settings-row-title"));
            names->append(*text(entry.path(), "pad-settings-result-path"));
            line->append(*names);
            if (entry.id == first) {
                auto* mark = Gtk::make_managed<Gtk::Label>("\u21A9");
                mark->add_css_class("pad-settings-return");
                mark->set_name("pad-settings-return");
                mark->set_valign(Gtk::Align::CENTER);
                line->append(*mark);
            }
            auto* chevron = PadDraw::symbolImage("chevron.right", 12);
            chevron->add_css_class("pad-settings-secondary");
            line->append(*chevron);
            row->set_child(*line);
            PadDraw::label(*row, entry.title);
            // Opening replaces these rows: let the click finish first.
            row->signal_clicked().connect([this, id = entry.id] {
                // The cast picks the open() that takes an id. Bound with mem_fun, the waiting call
                // is dropped if the page is destroyed first, which a lambda holding the page would
                // not do.
                Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, static_cast<void (PadSettingsPage::*)(const std::string&)>(&PadSettingsPage::open)), id));
            });
            card->add(*row);
        }
        column->append(*card);
    }
    scroller->set_child(*column);
    return scroller;
}

}  // namespace morvane
