#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneKit/Platform/Task.h"

typedef struct _WebKitWebView WebKitWebView;

namespace morvane {

class MacAgent;
class MacBrowser;
class MacChatRun;
class MacWindowState;

// Pictures of the pages the running cards show, by tab id; one cache per showing of the
// library. Main thread only; a picture goes with its page.
// callback-safe: the card's refresh loop holds the thumbnails (a shared_ptr) across each refresh
class LibraryThumbnails : public Observable {
public:
    static constexpr int width = 560;
    const std::map<UUID, Glib::RefPtr<Gdk::Texture>>& images() const { return images_.get(); }
    // Snapshots the tab's page when its view is mapped and laid out; an error keeps the last picture.
    Task<void> refresh(UUID tab, WebKitWebView* view);
    void prune(const MacBrowser& browser);
    int maxInFlight() const { return maxInFlight_; }

private:
    Observed<std::map<UUID, Glib::RefPtr<Gdk::Texture>>> images_{this};
    int inFlight_ = 0, maxInFlight_ = 0;
};

// The library over the whole window: a bar with close, title, page switcher and search, then
// the Agents page (running cards, finished runs) or the Archive page (closed tabs).
class MacLibraryView : public Gtk::Box {
public:
    MacLibraryView(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, MacWindowState& state);
    ~MacLibraryView() override;

    MacLibrary::Tab tab() const { return tab_; }
    void setTab(MacLibrary::Tab tab);
    const std::shared_ptr<LibraryThumbnails>& thumbnails() const { return thumbnails_; }

private:
    class RunningCard;
    void takeRequestedTab();
    void rebuildArchive();
    void rebuildAgents();
    void rebuildFinished();
    Gtk::Widget* archivedRow(const struct MacArchivedTab& tab);
    Gtk::Widget* runIcon(const MacLibraryRun& run);
    Gtk::Widget* permissionsCard();
    Gtk::Widget* modelsCard();
    Gtk::Widget* empty(const char* icon, const std::string& title, const std::string& detail);

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    MacWindowState& state_;
    std::shared_ptr<LibraryThumbnails> thumbnails_ = std::make_shared<LibraryThumbnails>();
    MacLibrary::Tab tab_ = MacLibrary::Tab::agents;
    std::map<MacLibrary::Tab, Gtk::Button*> tabButtons_;
    Gtk::Label* agentsCount_ = nullptr;
    Gtk::Entry search_;
    Gtk::Stack pages_;
    Gtk::Box archiveList_{Gtk::Orientation::VERTICAL, 0};
    Gtk::ScrolledWindow runningScroll_;
    Gtk::Box runningRow_{Gtk::Orientation::HORIZONTAL, 16};
    Gtk::Box nothingRunning_{Gtk::Orientation::HORIZONTAL, 10};
    Gtk::Label runningTitle_, runningBadge_;
    Gtk::Box finishedList_{Gtk::Orientation::VERTICAL, 0};
    Gtk::Label finishedTitle_, finishedBadge_;
    Gtk::ScrolledWindow* railScroll_ = nullptr;
    std::vector<UUID> shownRuns_;
    ObservationToken runs_, count_, permissions_;
    sigc::connection archiveChanged_, libraryChanged_, browserChanged_;
};

// Lays the library over the window while the browser's library chrome shows it, a new view
// (Agents page, empty search, empty picture cache) for each showing.
class MacLibraryHost {
public:
    MacLibraryHost(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, MacWindowState& state,
                   Gtk::Overlay& layers);
    ~MacLibraryHost();
    MacLibraryView* view() const { return view_; }

private:
    void sync();
    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    MacWindowState& state_;
    Gtk::Overlay& layers_;
    MacLibraryView* view_ = nullptr;
    Gtk::Widget* frame_ = nullptr;
    sigc::connection changed_;
};

}  // namespace morvane
