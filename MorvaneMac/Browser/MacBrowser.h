#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gdkmm/clipboard.h>
#include <gdkmm/paintable.h>
#include <glibmm/main.h>
#include <sigc++/sigc++.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Tabs/MacCommandBar.h"
#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneMac/Browser/MacClosedTabs.h"
#include "MorvaneMac/Browser/MacLibraryChrome.h"
#include "MorvaneMac/Browser/MacLinkFlash.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacPageDelegate.h"
#include "MorvaneMac/Browser/MacSettingsChrome.h"
#include "MorvaneMac/UI/Find/PadFind.h"
#include "MorvaneCore/Page/PageHistory.h"
#include "MorvaneMac/Browser/MacStoredFile.h"

namespace morvane {

class MacAgentRuns;
class MacPadSettingsStore;
class MacTabs;
struct MacTab;
namespace MobileTasks {
struct State;
}

// The state hub of the one browser window: the tab list and its file, the live page of each
// tab, the agent-run bookkeeping, and the small state objects the window's views read.
// Main thread only. Its properties are observed (reading them under tracking records the
// read); every change also fires `changed()`. Equal assignments notify nobody.
class MacBrowser : public Observable, public MacPageDelegate, public std::enable_shared_from_this<MacBrowser> {
public:
    using TabOpened = std::function<void(UUID newTab, UUID opener)>;
    using TaskStateHook = std::function<MobileTasks::State(UUID chat)>;
    using Ask = std::function<void(const std::string&)>;
    static constexpr std::chrono::milliseconds saveDelay{400};

    // Reads tabs.json, archive.json and pad-settings.json; makes no page.
    static std::shared_ptr<MacBrowser> create(const std::filesystem::path& dataFolder);
    ~MacBrowser() override;
    MacBrowser(const MacBrowser&) = delete;
    MacBrowser& operator=(const MacBrowser&) = delete;

    // Observed state.
    const MacTabs& tabs() const;
    const std::map<UUID, std::shared_ptr<MacPage>>& pages() const { return pages_; }
    const MobileSearch& search() const { return search_.get(); }
    void setSearch(MobileSearch search);
    std::optional<UUID> agentTab() const { return agentTab_.get(); }
    void setAgentTab(std::optional<UUID> tab);
    long pageRevision() const { return pageRevision_.get(); }
    // Raised on every icon the favicon cache stores, so views asking for tab icons redraw.
    long faviconRevision() const { return faviconRevision_.get(); }
    const MacAgentRuns& agentRuns() const;
    // Every change of the run bookkeeping goes through here so its readers are told.
    void changeAgentRuns(const std::function<void(MacAgentRuns&)>& change);
    std::optional<UUID> taskCloseAsked() const { return taskCloseAsked_.get(); }
    void setTaskCloseAsked(std::optional<UUID> tab);
    const std::set<UUID>& railHosted() const { return railHosted_.get(); }
    void setRailHosted(std::set<UUID> hosted);
    const std::optional<MacLinkFlash>& linkFlash() const { return linkFlash_.get(); }
    long linkShakes() const { return linkShakes_.get(); }
    std::optional<MacCommandBar::Mode> commandBar() const { return commandBar_.get(); }
    void setCommandBar(std::optional<MacCommandBar::Mode> mode);
    sigc::signal<void()>& changed() { return changed_; }

    // Hooks the agent controller installs; stop actions the tool executor registers.
    TabOpened tabOpened;
    TaskStateHook taskState;
    std::map<UUID, std::function<void()>> agentRunStops;

    MacSettingsChrome& settingsChrome() { return settingsChrome_; }
    MacLibraryChrome& library() { return library_; }
    // Find in page for this window.
    PadFind& find() { return find_; }
    MacClosedTabs& closedTabs() { return closedTabs_; }
    MacPadSettingsStore& padSettings() { return *padSettings_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // Pages, selection, closing and saving.
    std::shared_ptr<MacPage> page(UUID id);
    void select(UUID id);
    void close(UUID id);
    // How a close asked for ended: the tab went; it stays (the user stayed, or a running task's
    // question was put instead); or the user quit while its page asked, and chose to leave, so
    // the tab goes with the program.
    enum class CloseAnswer { closed, stays, quitting };
    // The user's close (the close key, a row's close button, its menu): the tab's page is asked
    // first, so its leave question shows, and the tab goes when it may. `answered` learns how it
    // ended.
    void closeAsking(UUID id, std::function<void(CloseAnswer)> answered = {});
    // The close key pressed `presses` times: each closes the tab selected once the one before
    // has gone, also while that one's page is still answering.
    void closeSelected(int presses = 1);
    // Gives the keyboard to the selected tab's page; false while it has no page in the window.
    bool focusSelectedPage();
    // Before quitting: every page is asked as `closeAsking` asks; `leave` runs once all may go,
    // not when the user stays on one. A newer call replaces one still waiting. A close asked for
    // meanwhile waits for this answer: it stays when the user stays on its page, goes when they
    // stay on another, and learns `quitting` before `leave` runs.
    void askPagesToLeave(std::function<void()> leave);
    // The gear for the settings tab, else the site's favicon; none while the favicon is
    // unknown (a tab without a page asks the cache to fetch it from the site's home page).
    // File tabs get none until their file tiles exist.
    Glib::RefPtr<Gdk::Paintable> icon(const MacTab& tab);
    std::optional<MacTab> selectedTab() const;
    std::map<UUID, UUID> agentTabs() const;
    void saveNow();
    void scheduleSave();
    bool saveIsPending() const { return saveTimer_.connected(); }
    const MacStoredFile& tabsFile() const { return tabsFile_; }
    // What a saved tab list can take: the back-and-forward states as base64, and room for the
    // tab records beside them. A larger file was not written by the window and is not read.
    static constexpr std::size_t maxTabsFileBytes = PageHistory::maxStatesBytes / 3 * 4 + (16 << 20);
    // What addresses and titles are cut to when the tab records alone would not fit.
    static constexpr std::size_t shortAddressBytes = 2 << 10, shortTitleBytes = 256;

    // Actions and page events.
    void perform(const MacCommandBar::Action& action, const Ask& ask);
    void showCommandBar(MacCommandBar::Mode mode) { setCommandBar(mode); }
    MacTab open(const std::string& url, std::optional<UUID> opener, bool select);
    void openSettingsTab();
    void openSettings(const MacSettings::Opener& opener, std::optional<std::string> highlight);
    std::shared_ptr<MacPage> findablePage();
    void addToFavorites(UUID id);
    void removeFromFavorites(UUID id);
    void clearToday();

    // MacPageDelegate: what the pages report.
    void pageChanged(const UUID& tab, const std::optional<std::string>& url, const std::optional<std::string>& title) override;
    void pagePosted(const UUID& tab, bool posted) override;
    void showAsking(const UUID& tab) override;
    void bumpPageRevision() override;
    void openFromPage(const std::string& url, const UUID& opener, bool select, MacPageLoadBy by) override;
    std::shared_ptr<MacPage> openPopup(const MacPageConfiguration& configuration, const UUID& opener, bool select) override;
    void closeFromPage(const UUID& tab) override;

    // File tabs.
    UUID openFileTab(const FileTabAddress& address, const std::string& title);
    void showFileTab(UUID tab, const FileTabAddress& address);
    void renameFileTabs(UUID file, const std::string& name);
    void closeFileTabs(UUID file);
    std::optional<FileTabAddress> selectedFileTab() const;

    // Task tabs and the close question.
    UUID openTask(UUID chat, const std::string& title, bool select);
    void renameTask(UUID chat, const std::string& title);
    std::optional<TaskAddress> selectedTask() const;
    bool closeAsksFirst(UUID id);
    void stopAndCloseTask();

    // Agent runs.
    // `closing` hears of each tab the run's end closes, just before it closes.
    void endAgentRun(UUID chat, const std::function<void(UUID)>& closing = {});
    void agentTabClosed(UUID tab);
    void toggleKeepAgentTab(UUID tab);
    void reopenFinished(UUID home);
    struct CardPages {
        WebKitWebView* front = nullptr;
        std::vector<WebKitWebView*> behind;
    };
    CardPages cardPages(std::optional<UUID> shown);
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };

    // The archive.
    void archiveClosing(const std::vector<UUID>& ids);
    void reopen(const MacArchivedTab& tab);

    // Copy link: the shown page's address as plain text, with a short confirmation.
    void copyLink(const Glib::RefPtr<Gdk::Clipboard>& clipboard);

private:
    explicit MacBrowser(const std::filesystem::path& dataFolder);
    void tabsChanged();
    // Writes the tab list with the lists of the tabs in `kept`, within the file's bound.
    void writeTabs(const std::set<UUID>& kept);
    bool assignTabs(const MacTabs& tabs);
    void notify() { changed_.emit(); }
    void closePage(UUID id);
    void closeTabNow(UUID id);
    void answerCloseAsks(UUID id, CloseAnswer answer);
    std::optional<std::string> liveAddress(UUID id) const;

    // The records behind pointers are held apart so their headers stay out of this one.
    std::unique_ptr<Observed<MacTabs>> tabs_;
    std::map<UUID, std::shared_ptr<MacPage>> pages_;
    int leaveRound_ = 0;  // the latest ask of every page before quitting
    // The tabs whose pages are being asked whether they may close, with who waits for the answer.
    std::map<UUID, std::vector<std::function<void(CloseAnswer)>>> closeAsks_;
    // Those whose page the ask before quitting asks again: they wait for its answer.
    std::set<UUID> closeAsksInLeave_;
    // Close key presses waiting for that tab to go.
    std::optional<std::pair<UUID, int>> closePresses_;
    Observed<MobileSearch> search_{this, MobileSearch::google};
    Observed<std::optional<UUID>> agentTab_{this};
    Observed<long> pageRevision_{this, 0};
    Observed<long> faviconRevision_{this, 0};
    sigc::connection faviconObserver_;
    std::unique_ptr<Observed<MacAgentRuns>> agentRuns_;
    Observed<std::optional<UUID>> taskCloseAsked_{this};
    std::optional<UUID> taskCloseConfirmed_;
    Observed<std::set<UUID>> railHosted_{this};
    MacSettingsChrome settingsChrome_;
    MacLibraryChrome library_;
    PadFind find_;
    Observed<std::optional<MacLinkFlash>> linkFlash_{this};
    Observed<long> linkShakes_{this, 0};
    MacClosedTabs closedTabs_;
    std::unique_ptr<MacPadSettingsStore> padSettings_;
    std::filesystem::path dataFolder_;
    MacStoredFile tabsFile_;
    // The back and forward lists last read or saved, by tab.
    std::map<UUID, PageHistory> histories_;
    sigc::connection saveTimer_;
    Observed<std::optional<MacCommandBar::Mode>> commandBar_{this};
    sigc::signal<void()> changed_;
};

}  // namespace morvane
