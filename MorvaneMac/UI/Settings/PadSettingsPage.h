#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Settings/MacSettings.h"

namespace morvane {

class MacAgentSettings;
class MacBrowser;

// The settings tab's page: the section list with the search field and the About button on
// the left, and the shown section's page or the search results on the right. A page too narrow
// for both (a small window beside the agent panel) puts the list in a row above, its sections
// as symbols.
class PadSettingsPage : public Gtk::Box {
public:
    PadSettingsPage(std::shared_ptr<MacBrowser> browser, MacAgentSettings& settings, std::function<bool()> sidebarHidden,
                    std::function<void()> showSidebar);
    ~PadSettingsPage() override;

    // Spaces and tabs alone are no search.
    bool isSearching() const;
    void setQuery(const std::string& query);
    const std::string& query() const { return query_; }
    void open(MobilePadSettingsSection section);
    void open(const std::string& entryId);
    // Return in the search field: opens the first result, if any.
    void submit();
    // Follows the tab sidebar's state.
    void update();
    Gtk::Widget* content() { return content_; }

    bool narrow() const { return narrow_; }
    // Below this width the section list goes above the section's page.
    static constexpr int narrowWidth = 600;

private:
    void allocated(int width);
    void setNarrow(bool narrow);
    void showContent();
    void markSections();
    Gtk::Widget* results();

    std::shared_ptr<MacBrowser> browser_;
    MacAgentSettings& settings_;
    std::function<bool()> sidebarHidden_;
    std::function<void()> showSidebar_;
    std::string query_;
    Gtk::Box sidebar_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Button showSidebarButton_;
    Gtk::Box topRow_{Gtk::Orientation::HORIZONTAL};
    Gtk::Entry search_;
    Gtk::Button clear_;
    Gtk::Button about_;
    Gtk::Box right_{Gtk::Orientation::VERTICAL};
    Gtk::Widget* content_ = nullptr;
    std::string shown_;
    std::vector<std::pair<MobilePadSettingsSection, Gtk::Button*>> buttons_;
    sigc::connection chromeChanged_;
    bool updating_ = false;
    // The row of the list and the page, under a watch of its width.
    Gtk::Overlay frame_;
    Gtk::Box row_{Gtk::Orientation::HORIZONTAL};
    Gtk::DrawingArea sizeWatch_;
    bool narrow_ = false;
    Gtk::Box* inner_ = nullptr;
    std::vector<Gtk::Widget*> wideOnly_;  // the heading, the gap under the sections, the line and the list's edge
    std::vector<Gtk::Label*> sectionTitles_;
    sigc::connection relayout_;
};

}  // namespace morvane
