#include "MorvaneMac/App/MacPlaceholderRootView.h"

#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

MacPlaceholderRootView::MacPlaceholderRootView(std::shared_ptr<MacBrowser> browser, MacWindowState& state)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL), browser_(std::move(browser)), state_(state) {
    set_name("pad-root");
    sidebar_.set_name("pad-sidebar");
    sidebar_.set_selection_mode(Gtk::SelectionMode::SINGLE);
    sidebarScroll_.set_child(sidebar_);
    sidebarScroll_.set_size_request(268, -1);
    sidebarScroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    append(sidebarScroll_);
    pageArea_.set_hexpand(true);
    pageArea_.set_vexpand(true);
    pageArea_.set_name("pad-page-card");
    ownPage_.set_hexpand(true);
    ownPage_.set_vexpand(true);
    pageArea_.append(ownPage_);
    append(pageArea_);

    sidebar_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        if (refreshing_ || !row) return;
        auto ids = browser_->tabs().all();
        int index = row->get_index();
        if (index >= 0 && index < int(ids.size())) browser_->select(ids[std::size_t(index)].id);
    });
    sidebar_.signal_row_selected().connect([this](Gtk::ListBoxRow* row) {
        if (refreshing_ || !row) return;
        auto ids = browser_->tabs().all();
        int index = row->get_index();
        if (index >= 0 && index < int(ids.size()) && browser_->tabs().selected() != ids[std::size_t(index)].id)
            browser_->select(ids[std::size_t(index)].id);
    });
    browser_->changed().connect([this] { refresh(); });
    state_.changed().connect([this] { refresh(); });
    refresh();
}

void MacPlaceholderRootView::refresh() {
    refreshing_ = true;
    sidebarScroll_.set_visible(state_.showSidebar());
    while (auto* row = sidebar_.get_row_at_index(0)) sidebar_.remove(*row);
    const auto& tabs = browser_->tabs();
    int favorites = int(tabs.favorites().size());
    int index = 0;
    for (const auto& tab : tabs.all()) {
        auto* label = Gtk::make_managed<Gtk::Label>((index < favorites ? "★ " : "") + tab.displayTitle());
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->set_margin(8);
        auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
        row->set_name("pad-tab-row");
        row->set_child(*label);
        sidebar_.append(*row);
        if (tabs.selected() == tab.id) sidebar_.select_row(*row);
        ++index;
    }

    std::shared_ptr<MacPage> wanted;
    if (auto selected = tabs.selectedTab()) {
        wanted = browser_->page(selected->id);
        ownPage_.set_text(selected->displayTitle());
    } else {
        ownPage_.set_text("No tab selected");
    }
    if (wanted != shownPage_) {
        // A closed page has already left the view.
        if (shownPage_ && shownPage_->widget() && shownPage_->widget()->get_parent() == &pageArea_)
            pageArea_.remove(*shownPage_->widget());
        shownPage_ = wanted;
        if (wanted && wanted->widget()) {
            wanted->widget()->set_hexpand(true);
            wanted->widget()->set_vexpand(true);
            pageArea_.append(*wanted->widget());
        }
    }
    ownPage_.set_visible(!shownPage_);
    refreshing_ = false;
}

}  // namespace morvane
