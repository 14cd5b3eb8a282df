#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacWindowFrame.h"

#include <csignal>
#include <cstdio>
#include <fstream>

#include <glib-unix.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Find/MobileFind.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Search/MobileSearchEngine.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneKit/Skills/SkillsChanged.h"
#include "MorvaneMac/App/MacDataFolder.h"
#include "MorvaneMac/App/MacMemory.h"
#include "MorvaneMac/UI/Find/PadFindBar.h"
#include "MorvaneMac/UI/PadLook/PadEdgeSlide.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneShotViewer.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorLayer.h"
#include "MorvaneMac/UI/Agent/Presence/MacAgentOnCard.h"
#include "MorvaneMac/UI/Library/MacLibraryView.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "MorvaneMac/UI/Sidebar/SidebarView.h"
#include "MorvaneMac/UI/FileTab/MacFileTabLayer.h"
#include "MorvaneMac/UI/Tasks/MacTaskCloseAsk.h"
#include "MorvaneMac/UI/Tasks/MacTaskPage.h"
#include "MorvaneMac/UI/Tasks/MacTasksSection.h"
#include "MorvaneMac/UI/Settings/PadSettingsPage.h"
#include "MorvaneMac/UI/Window/ViewLayoutReport.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacTabCommands.h"
#include "MorvaneMac/UI/CommandBar/MacBrowserCommandBarHost.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarPresenter.h"
#include "MorvaneMac/UI/NewTab/MacNewTabPage.h"

namespace morvane {

MacAppDelegate::MacAppDelegate(UserDefaults& defaults) : defaults_(defaults) {}

MacAppDelegate::~MacAppDelegate() = default;

int MacAppDelegate::run(int argc, char** argv) {
    // Non-unique: every launch is its own browser, so test instances never meet.
    app_ = Gtk::Application::create("app.morvane.Morvane", Gio::Application::Flags::NON_UNIQUE | Gio::Application::Flags::HANDLES_OPEN);
    app_->signal_startup().connect([this] { installMenu(); });
    app_->signal_activate().connect([this] {
        if (!launched_) applicationDidFinishLaunching();
        else showWindow();
    });
    app_->signal_open().connect([this](const Gio::Application::type_vec_files& files, const Glib::ustring&) {
        if (!launched_) applicationDidFinishLaunching();
        else showWindow();
        openHanded(files);
    });
    app_->signal_shutdown().connect([this] { applicationWillTerminate(); });
    // A polite kill ends the run the way Quit does, so the tab list is written.
    g_unix_signal_add(SIGTERM, [](gpointer data) -> gboolean {
        static_cast<Gtk::Application*>(data)->quit();
        return G_SOURCE_REMOVE;
    }, app_.get());
    return app_->run(argc, argv);
}

void MacAppDelegate::applicationDidFinishLaunching() {
    launched_ = true;
    // Every page made from here on carries the in-page agent.
    MacToolExecutor::installPageAgent();
    browser_ = MacBrowser::create(MacDataFolder::resolve(defaults_));
    auto programs = MacAgentSettings::findCLIs();
    agentSettings_ = std::make_unique<MacAgentSettings>(defaults_, defaults_.boolean("MorvaneMemoryKeys"), std::move(programs));
    agent_ = MacAgent::create(browser_, *agentSettings_);

    applyLaunchSwitches(defaults_, *browser_, state_);
    if (defaults_.boolean("MorvaneNewTask")) agent_->newTask();
    moveChatTitle_ = observeChanges([this] { return agent_->taskOfPage(browser_->tabs().selected()).has_value(); },
                                    [this](bool backToTask) { retitleMenu(backToTask); });
    // The menu's keys follow the user's chords as soon as they change.
    browser_->padSettings().changed().connect([this] {
        if (browser_->padSettings().value().shortcuts != menuShortcuts_) retitleMenu(menuBackToTask_);
    });
    attachLaunchFiles();
    showWindow();
    reportLayoutWhileRunning();
    WebKitWebView* shown = nullptr;
    if (auto selected = browser_->tabs().selected())
        if (auto page = browser_->page(*selected)) shown = page->webView();
    snapshotWhenLoaded(shown, true);
    MacMemory::trimWhenLoaded(shown);
}

void MacAppDelegate::openHanded(const std::vector<Glib::RefPtr<Gio::File>>& files) {
    if (!browser_) return;
    for (const auto& file : files) {
        if (!file) continue;
        const std::string uri = file->get_uri();
        const std::string scheme = file->get_uri_scheme();
        // Only pages and files: a handed script address would run with no page of the user's asking for it.
        if (scheme != "http" && scheme != "https" && scheme != "file") {
            std::fprintf(stderr, "morvane: not opening \u201C%s\u201D: only web addresses and files can be opened\n", uri.c_str());
            continue;
        }
        browser_->open(uri, std::nullopt, true);
    }
}

void MacAppDelegate::applyLaunchSwitches(const UserDefaults& defaults, MacBrowser& browser, MacWindowState& state) {
    auto engine = defaults.string("morvane.searchEngine").and_then([](const std::string& raw) { return mobileSearchEngineFromRaw(raw); });
    browser.setSearch(MobileSearch(engine.value_or(MobileSearchEngine::google)));

    if (auto url = defaults.string("MorvaneOpenURL")) browser.open(*url, std::nullopt, true);
    if (defaults.boolean("MorvaneShowAgent")) state.setShowAgent(true);
    if (defaults.string("MorvaneCommandBar")) browser.setCommandBar(MacCommandBar::Mode::newTab);
    if (auto raw = defaults.string("MorvaneShowSettings")) {
        browser.settingsChrome().setSection(mobilePadSettingsSectionFromRaw(*raw).value_or(MobilePadSettingsSection::general));
        browser.openSettings(MacSettings::OpenedFromMenu{}, std::nullopt);
    }
    if (auto raw = defaults.string("MorvaneShowLibrary")) {
        browser.library().setRequestedTab(MacLibrary::tabMatchingIgnoringCase(*raw));
        browser.library().setVisible(true);
    }
}

// The files of -MorvaneAgentAttach (comma-separated paths) join the shown chat once, when the
// agent panel first shows.
void MacAppDelegate::attachLaunchFiles() {
    auto raw = defaults_.string("MorvaneAgentAttach");
    if (!raw) return;
    std::vector<std::filesystem::path> paths;
    for (std::size_t at = 0; at <= raw->size();) {
        const std::size_t comma = std::min(raw->find(',', at), raw->size());
        if (comma > at) paths.emplace_back(raw->substr(at, comma - at));
        at = comma + 1;
    }
    if (paths.empty()) return;
    auto done = std::make_shared<bool>(false);
    launchAttach_ = observeChanges([this] { return state_.showAgent(); }, [this, paths, done](bool shown) {
        if (!shown || *done) return;
        *done = true;
        agent_->attach(paths);
        // callback-safe: the delegate outlives the main loop it runs
        Glib::signal_idle().connect_once([this] { launchAttach_ = ObservationToken(); });
    });
}

void MacAppDelegate::applicationWillTerminate() {
    if (window_ && browser_) {
        // The default size follows the user's resizing and is the unmaximised one.
        MacWindowFrame frame;
        window_->get_default_size(frame.width, frame.height);
        if (frame.width <= 0 || frame.height <= 0) frame = MacWindowFrame{};
        frame.maximized = window_->is_maximized();
        if (auto failure = frame.write(browser_->dataFolder()); !failure.empty()) g_warning("%s", failure.c_str());
    }
    if (agent_) agent_->quit();
    if (browser_) browser_->saveNow();
}

void MacAppDelegate::quitAsking() {
    if (!browser_) {
        app_->quit();
        return;
    }
    browser_->askPagesToLeave([app = app_] { app->quit(); });
}

void MacAppDelegate::showWindow() {
    if (window_) {
        window_->present();
        return;
    }
    window_ = std::make_unique<Gtk::ApplicationWindow>();
    window_->set_title("Morvane");
    // The size kept from the last run; the desktop places the window.
    const auto frame = MacWindowFrame::read(browser_->dataFolder());
    window_->set_default_size(frame.width, frame.height);
    if (frame.maximized) window_->maximize();
    // There is no dock to bring a hidden window back from here, so closing it quits
    // (the state is written on the way out).
    window_->signal_close_request().connect([this] {
        quitAsking();
        return true;
    }, false);
    window_->set_show_menubar(true);
    window_->set_name("morvane-main-window");
    // The command bar lies over the whole window content; the new tab page over the page card.
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    root_ = Gtk::make_managed<RootView>(browser_, state_);
    layers->set_child(*root_);
    if (agent_) root_->pageCard().addPageLayer(*Gtk::make_managed<MorvaneCursorLayer>(agent_));
    window_->set_child(*layers);
    // The find bar floats over the top trailing corner of the page card while find is open on a
    // page it can search; asking by meaning closes it and sends the question to the agent with no
    // tab attached: the question names the page already.
    auto* findBar = Gtk::make_managed<PadFindBar>(browser_->find(), [this](const std::string& query) {
        browser_->find().close();
        state_.setShowAgent(true);
        if (agent_) agent_->send(MobileFind::meaningPrompt(query), std::nullopt);
    });
    // From the card's top: clear of the 46-point toolbar.
    constexpr double findBarTop = 50, findBarTrailing = 12;
    auto* findSlide = Gtk::make_managed<PadEdgeSlide>(*findBar, findBarTop);
    findSlide->set_halign(Gtk::Align::END);
    findSlide->set_valign(Gtk::Align::START);
    findSlide->set_margin_top(int(findBarTop));
    findSlide->set_margin_end(int(findBarTrailing));
    root_->pageCard().addCardLayer(*findSlide);
    // The screenshot viewer lies over the whole window while one is open.
    shotViewer_ = std::make_unique<MorvaneShotViewerHost>(agent_, *layers);
    findBarShown_ = observeChanges([browser = browser_.get()] { return browser->find().isOpen() && browser->findablePage() != nullptr; },
                                   [findSlide](bool open) { findSlide->reveal(open); });
    // Find belongs to the page it was opened on: another tab shown closes it.
    findFollowsTab_ = observeChanges(
        [browser = browser_.get()] {
            auto tab = browser->selectedTab();
            return tab ? std::optional(tab->id) : std::nullopt;
        },
        [browser = browser_.get()](const std::optional<UUID>&) {
            if (browser->find().isOpen() && browser->find().page() != browser->findablePage()) browser->find().close();
        });
    windowTitle_ = observeChanges([browser = browser_.get()] { return MacTabCommands::windowTitle(*browser); },
                                  [window = window_.get()](const std::string& title) { window->set_title(title); });
    commandBarHost_ = std::make_unique<MacBrowserCommandBarHost>(
        browser_, nullptr, &defaults_);
    std::vector<RGBA> themeColors;
    for (const auto& c : PadTheme(PadTheme::firstSpace(), PadAppearance::shared().dark()).colors()) themeColors.push_back({c.r, c.g, c.b, c.a});
    commandBar_ = std::make_unique<MacCommandBarPresenter>(
        *commandBarHost_, *layers, &root_->pageCard(),
        [this](const std::string& text, MobileTasks::AskFrom from) { ask(text, from); },
        [this](MacModelChip::Style style) { return MacModelChip::overSettings(style, *agentSettings_); }, std::move(themeColors));
    root_->setNewTabKeys([this] {
        auto* page = commandBar_ ? commandBar_->newTabPage() : nullptr;
        if (!page || !page->get_mapped()) return false;
        page->field().grab_focus_without_selecting();
        return true;
    });
    AgentPanelView::Options panel;
    panel.close = [this] { state_.setShowAgent(false); };
    panel.openSettings = [this] { openSettings(); };
    panel.classifyFailure = [](const std::string& message) {
        using Case = MobileAgentStop::Kind::Case;
        switch (MobileAgentStop::classify(message, false).kind.is) {
        case Case::keyRejected: return AgentPanelView::FailureKind::keyRejected;
        case Case::chatFull: return AgentPanelView::FailureKind::chatFull;
        default: return AgentPanelView::FailureKind::other;
        }
    };
    // The skills a `$` mention may name: the set-up's offered ones, read from disk on focus
    // and whenever skills change, never per keystroke.
    std::weak_ptr<MacAgent> weakAgent = agent_;
    panel.offeredSkills = [weakAgent] {
        std::vector<SkillMention::Skill> skills;
        if (auto agent = weakAgent.lock())
            for (const auto& item : agent->skillSetup().offered) skills.push_back({item.name(), item.skill().title});
        return skills;
    };
    auto offered = panel.offeredSkills;
    auto taskPanel = panel;
    // Built when it first shows: a hidden panel keeps the first frame, and the page's start, waiting for nothing.
    root_->setAgentPanel([this, panel = std::move(panel), offered]() mutable -> Gtk::Widget& {
        auto* agentPanel = Gtk::make_managed<AgentPanelView>(agent_, std::move(panel));
        skillsChanged().connect(sigc::track_obj([agentPanel, offered] { agentPanel->mentions().offered = offered(); }, *agentPanel));
        return *agentPanel;
    });
    if (agent_) {
        auto* onCard = Gtk::make_managed<MacAgentOnCard>(browser_, agent_, [this] { return root_->panelShown(); });
        onCard->install(root_->pageCard());
        state_.changed().connect(sigc::mem_fun(*onCard, &MacAgentOnCard::sync));
        root_->sidebar().setStatusOf([weak = std::weak_ptr(agent_)](UUID chat) -> std::string {
            auto agent = weak.lock();
            if (!agent || !agent->runs().contains(chat)) return "Thinking";
            return agent->runs().at(chat)->sidebarStatus();
        });
    }
    root_->pageCard().setTaskLayer(*Gtk::make_managed<MacTaskPage>(browser_, agent_, state_, std::move(taskPanel)));
    if (agent_) MacFileTabLayer::install(root_->pageCard(), browser_, agent_);
    root_->sidebar().setTasksSection(std::make_unique<MacTasksSection>(browser_, agent_));
    layers->add_overlay(*Gtk::make_managed<MacTaskCloseAsk>(browser_));
    root_->pageCard().setSettingsPage([this] {
        auto* page = Gtk::make_managed<PadSettingsPage>(browser_, *agentSettings_, [this] { return !state_.sidebarInRow(); },
                                                        [this] { state_.revealSidebar(); });
        auto follows = std::make_shared<sigc::connection>(state_.changed().connect([page] { page->update(); }));
        page->signal_destroy().connect([follows] { follows->disconnect(); });
        return page;
    });
    library_ = std::make_unique<MacLibraryHost>(browser_, agent_, state_, *layers);
    app_->add_window(*window_);
    window_->present();
    if (auto clock = window_->get_frame_clock()) MacMemory::trimAfterFrames(clock->gobj());
}

void MacAppDelegate::ask(const std::string& text, MobileTasks::AskFrom from) {
    if (!agent_) return;
    switch (from) {
    case MobileTasks::AskFrom::commandBarThisTab:
    case MobileTasks::AskFrom::panel: {
        auto tab = agent_->currentTab();
        agent_->send(text, tab ? std::optional(tab->chip) : std::nullopt);
        state_.setShowAgent(true);
        break;
    }
    case MobileTasks::AskFrom::commandBarNewTab:
    case MobileTasks::AskFrom::newTabPage: agent_->startTask(text); break;
    }
}

void MacAppDelegate::openSettings() {
    if (browser_) browser_->openSettings(MacSettings::OpenedFromAgent{}, std::nullopt);
}

// Hidden test switch: MorvaneScreenshot names a PNG that receives the window once the
// selected page has loaded (at once when asked not to wait), then again a few times while its
// first paint arrives, so a reader can wait for the picture it expects.
void MacAppDelegate::snapshotWhenLoaded(WebKitWebView* view, bool waitForLoad) {
    auto path = defaults_.string("MorvaneScreenshot");
    if (!path) return;
    // A tab without a page (the settings, a task) has no load to wait for.
    if (!view) waitForLoad = false;
    struct Pending {
        MacAppDelegate* delegate;
        std::string path;
        void (*shoot)(Pending*) = nullptr;
        gulong handler = 0;
        int shots = 0;
    };
    auto* pending = new Pending{this, *path};
    pending->shoot = [](Pending* p) {
        g_timeout_add(250, +[](gpointer d) -> gboolean {
            auto* p = static_cast<Pending*>(d);
            std::string temp = p->path + ".part";
            std::error_code error;
            if (p->delegate->window_ && writeWidgetSnapshot(*p->delegate->window_, temp)) {
                writeViewLayoutReport(*p->delegate->window_, p->path + ".layout.json");
                std::filesystem::rename(temp, p->path, error);
            }
            if (++p->shots < 40) return G_SOURCE_CONTINUE;
            delete p;
            return G_SOURCE_REMOVE;
        }, p);
    };
    if (!waitForLoad) return pending->shoot(pending);
    pending->handler = g_signal_connect_data(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        auto* p = static_cast<Pending*>(data);
        g_signal_handler_disconnect(v, p->handler);
        p->shoot(p);
    }), pending, nullptr, GConnectFlags(0));
}

// Hidden test switch: MorvaneLayoutReport names a file that receives the window's layout report
// five times a second for the life of the program; a picture of the window is written to the
// path a reader puts in "<file>.shot", which is removed once the picture is there.
void MacAppDelegate::reportLayoutWhileRunning() {
    auto path = defaults_.string("MorvaneLayoutReport");
    if (!path) return;
    // Each report is written once the window's next frame has been drawn, so it gives the places
    // that frame laid out: written straight from the timer, a busy program could report a control
    // shown since its last layout, where it is not yet, twice in a row.
    struct Reporter {
        MacAppDelegate* delegate;
        std::filesystem::path file;
        GdkFrameClock* clock = nullptr;  // weak: the window's surface owns it
        gulong handler = 0;
        bool wanted = false;
    };
    auto* reporter = new Reporter{this, *path};  // lives as long as the program's timer
    // callback-safe: the delegate outlives the main loop it runs
    Glib::signal_timeout().connect(
        [this, reporter, file = std::filesystem::path(*path)] {
            if (!window_) return true;
            GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window_->gobj()));
            if (clock && clock != reporter->clock) {
                if (reporter->clock) {
                    g_signal_handler_disconnect(reporter->clock, reporter->handler);
                    g_object_remove_weak_pointer(G_OBJECT(reporter->clock), reinterpret_cast<gpointer*>(&reporter->clock));
                }
                reporter->clock = clock;
                g_object_add_weak_pointer(G_OBJECT(clock), reinterpret_cast<gpointer*>(&reporter->clock));
                reporter->handler = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                                                         auto* r = static_cast<Reporter*>(data);
                                                         if (!r->wanted) return;
                                                         r->wanted = false;
                                                         if (r->delegate->window_) writeViewLayoutReport(*r->delegate->window_, r->file);
                                                     }),
                                                     reporter);
            }
            if (reporter->clock) {
                reporter->wanted = true;
                gdk_frame_clock_request_phase(reporter->clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
            }
            const auto request = std::filesystem::path(file.string() + ".shot");
            std::ifstream in(request);
            std::string shot;
            if (in && std::getline(in, shot) && !shot.empty()) {
                in.close();
                std::error_code error;
                const std::string temp = shot + ".part";
                // A window caught between layouts draws nothing: the request stays for the next turn.
                if (writeWidgetSnapshot(*window_, temp)) {
                    std::filesystem::rename(temp, shot, error);
                    std::filesystem::remove(request, error);
                }
            }
            return true;
        },
        200);
}

}  // namespace morvane
