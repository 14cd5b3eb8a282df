#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/UI/Agent/MorvaneComposerChips.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneTurnView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/FileDialogs.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::AgentHost;
using test::runUntil;

void write(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

std::string requestText(const TurnRequest& request) {
    std::string out;
    for (const auto& message : request.messages) out += message.compactText();
    return out;
}

void callTool(test::Script& script, std::string id, std::string name, JSONValue input) {
    ModelResponse r;
    r.content = {JSONValue::object({{"type", "tool_use"}, {"id", std::move(id)}, {"name", std::move(name)}, {"input", std::move(input)}})};
    r.stopReason = "tool_use";
    r.usage = TokenUsage{10, 2, 0, 5};
    script.replies.push_back({r});
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps every worker thread busy until released, so a read cannot start before the test lets it.
struct BusyWorkers {
    std::promise<void> gate;
    BusyWorkers() {
        std::shared_future<void> open = gate.get_future().share();
        const unsigned workers = std::max(2u, g_get_num_processors());
        auto busy = std::make_shared<std::atomic<unsigned>>(0);
        for (unsigned i = 0; i < workers; ++i)
            detail::runOnWorkerPool([open, busy] {
                ++*busy;
                open.wait();
            });
        while (*busy < workers) std::this_thread::yield();
    }
    void release() { gate.set_value(); }
};

// The store's root inside the test's folder, so no test sees another's files.
struct AttachHost : AgentHost {
    AttachHost() : AgentHost() {
        fs::create_directories(folder / "run");
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    }
    ~AttachHost() { unsetenv("XDG_RUNTIME_DIR"); }
    const std::vector<MobileAttachment>& pending() {
        static const std::vector<MobileAttachment> none;
        auto it = agent->pendingFiles().find(agent->displayedID());
        return it == agent->pendingFiles().end() ? none : it->second;
    }
    bool allRead() {
        return runUntil([&] {
            for (const auto& f : pending())
                if (!f.isRead()) return false;
            return true;
        }, 30s);
    }
};

TEST(AgentAttachments, SentFilesAreDescribedKeptAndReadBackByTheModel) {
    AttachHost host;
    write(host.folder / "notes.txt", "The meeting moved to Thursday at noon.\n");
    write(host.folder / "people.csv", "Name,City\nAda,London\nLin,Taipei\n");
    host.agent->attach({host.folder / "notes.txt", host.folder / "people.csv"});
    ASSERT_EQ(host.pending().size(), 2u);
    const fs::path temporary = *host.pending()[0].fileURL;
    EXPECT_EQ(temporary.parent_path().parent_path(), MacAttachmentFiles::folder());
    ASSERT_TRUE(host.allRead());
    EXPECT_EQ(host.pending()[1].chipDetail(), "2 rows, 2 columns");

    callTool(*host.script, "r1", "read_attachment", *JSONValue::parse(R"({"attachment": "notes.txt"})"));
    callTool(*host.script, "r2", "read_attachment", *JSONValue::parse(R"({"attachment": "missing.pdf"})"));
    host.script->answer("Done.");
    const UUID chat = host.agent->displayedID();
    host.agent->send("What changed?", std::nullopt);
    EXPECT_TRUE(host.pending().empty());
    ASSERT_TRUE(host.idle(chat));

    ASSERT_GE(host.script->requests.size(), 3u);
    const std::string first = requestText(host.script->requests[0]);
    EXPECT_NE(first.find("<attachments>"), std::string::npos);
    EXPECT_NE(first.find("notes.txt"), std::string::npos);
    EXPECT_NE(first.find("people.csv"), std::string::npos);
    const std::string later = requestText(host.script->requests[2]);
    EXPECT_NE(later.find("moved to Thursday"), std::string::npos);
    EXPECT_NE(later.find("No file missing.pdf. Attached: notes.txt, people.csv."), std::string::npos);

    // Kept in the chat's folder; the temporary copy is gone.
    auto kept = host.agent->fileURL(chat, host.last().files->at(0).id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, host.agent->store().folder() / chat.string() / "files" / host.last().files->at(0).id.string() / "notes.txt");
    EXPECT_TRUE(fs::exists(*kept));
    EXPECT_FALSE(fs::exists(temporary.parent_path()));
    EXPECT_EQ(host.agent->fileHandles(chat), (std::vector<std::string>{"notes.txt", "people.csv"}));

    // The file's chip in the thread opens the kept copy in a file tab; an id the chat does not
    // hold opens nothing.
    {
        MorvaneTurnView view(host.agent, nullptr, nullptr);
        view.bind(host.last().id);
        std::vector<Gtk::Widget*> chips;
        ASSERT_TRUE(runUntil([&] {
            chips.clear();
            for (auto* child = view.get_first_child(); child; child = child->get_first_child())
                for (auto* w = child; w; w = w->get_next_sibling())
                    if (w->get_name() == "morvane-file-chip") chips.push_back(w);
            return chips.size() == 2;
        }));
        GtkGesture* click = nullptr;
        auto controllers = Glib::wrap(gtk_widget_observe_controllers(chips[1]->gobj()));
        for (guint i = 0; i < g_list_model_get_n_items(G_LIST_MODEL(controllers->gobj())) && !click; ++i) {
            GObject* item = G_OBJECT(g_list_model_get_item(G_LIST_MODEL(controllers->gobj()), i));
            if (GTK_IS_GESTURE_CLICK(item)) click = GTK_GESTURE(item);
            g_object_unref(item);
        }
        ASSERT_TRUE(click) << "the chip takes clicks";
        g_signal_emit_by_name(click, "released", 1, 10.0, 10.0);
        EXPECT_EQ(host.browser->selectedFileTab(), FileTabAddress::attached(host.last().files->at(1).id, chat));
        EXPECT_EQ(host.agent->openAttachedFile(chat, UUID::random()), std::nullopt);
    }

    // Another controller on the same data reads the kept files again when the chat is shown.
    host.agent.reset();
    host.agent = MacAgent::create(host.browser, *host.settings, [&] {
        MacAgent::Options options;
        auto model = host.script;
        options.backendOverride = [model] { return model; };
        return options;
    }());
    host.agent->open(chat);
    auto found = host.agent->file("NOTES.TXT", chat);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->handle, "notes.txt");
    std::optional<std::optional<AttachmentContent>> content;
    auto wait = [](std::shared_ptr<MacAgent> agent, UUID id, UUID chat,
                   std::optional<std::optional<AttachmentContent>>* out) -> Task<void> {
        auto got = agent->content(id, chat);
        *out = co_await std::move(got);
    };
    auto handle = spawn(wait(host.agent, found->file.id, chat, &content));
    ASSERT_TRUE(runUntil([&] { return content.has_value(); }, 30s));
    ASSERT_TRUE(content->has_value());
    ASSERT_FALSE((*content)->sections.empty());
    EXPECT_NE((*content)->sections[0].text.find("Thursday"), std::string::npos);
}

// The first widget under `root`, in depth-first order, that `pick` accepts.
GtkWidget* findWidget(GtkWidget* root, const std::function<bool(GtkWidget*)>& pick) {
    if (pick(root)) return root;
    for (GtkWidget* child = gtk_widget_get_first_child(root); child; child = gtk_widget_get_next_sibling(child))
        if (GtkWidget* found = findWidget(child, pick)) return found;
    return nullptr;
}

bool chooses(GtkFileChooser* chooser, const fs::path& path) {
    GListModel* files = gtk_file_chooser_get_files(chooser);
    const bool held = MorvaneComposerFiles::localPaths(files) == std::vector<fs::path>{path};
    g_object_unref(files);
    return held;
}

// What the dialog holds, for a failure's message.
std::string held(GtkFileChooser* chooser) {
    GListModel* files = gtk_file_chooser_get_files(chooser);
    std::string out = "files [";
    for (const fs::path& path : MorvaneComposerFiles::localPaths(files)) out += path.string() + " ";
    g_object_unref(files);
    GFile* folder = gtk_file_chooser_get_current_folder(chooser);
    char* at = folder ? g_file_get_path(folder) : nullptr;
    out += std::string("] in ") + (at ? at : "no folder");
    g_free(at);
    if (folder) g_object_unref(folder);
    return out;
}

// "Attach files…" opens the platform's file dialog; a file chosen there, picked in its list or
// its path typed, and its Attach button pressed join the composer's pending files, read like any
// other; Cancel attaches nothing. The press is a click's: the focus moves to the button first.
TEST(AgentAttachments, AFileChosenInTheAttachDialogIsAttached) {
    // A dialog torn down only half way complains as it goes, and its parts outlive it.
    struct Complaints {
        int count = 0;
        guint handler = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, +[](const char*, GLogLevelFlags, const char*, gpointer count) {
            ++*static_cast<int*>(count);
        }, &count);
        ~Complaints() { g_log_remove_handler("Gtk", handler); }
    };
    auto complaints = std::make_unique<Complaints>();
    enum class Way { picked, typed };
    struct Case { Way way; const char* button; bool attached; };
    for (const auto& c : std::vector<Case>{
             {Way::picked, "Cancel", false},
             {Way::picked, "Attach", true},
             {Way::typed, "Cancel", false},
             {Way::typed, "Attach", true},
         }) {
        SCOPED_TRACE(std::string(c.way == Way::typed ? "typed, " : "picked, ") + c.button);
        AttachHost host;
        const fs::path notes = host.folder / "notes.txt";
        write(notes, "The meeting moved to Thursday.\n");
        Gtk::Window window;
        Gtk::Box from;
        window.set_child(from);
        window.present();
        const auto dialog = test::shownFileDialog;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        MorvaneComposerFiles::choose(from, host.agent);
        GtkWidget* shown = nullptr;
        ASSERT_TRUE(runUntil([&] { return (shown = dialog()) != nullptr; }, 20s)) << "no file dialog opened";
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(shown)), "Attach files");
        auto* chooser = GTK_FILE_CHOOSER(shown);
        if (c.way == Way::typed) {
            // A path typed while the dialog still lists the folder it opened on can be cleared by
            // that listing: the path is typed once the dialog is in the file's folder, as a user's
            // usually is after a look around.
            GFile* folder = g_file_new_for_path(host.folder.c_str());
            ASSERT_TRUE(gtk_file_chooser_set_current_folder(chooser, folder, nullptr));
            g_object_unref(folder);
            ASSERT_TRUE(runUntil([&] { return held(chooser).ends_with(" in " + host.folder.string()); }, 20s)) << held(chooser);
        }
        if (c.way == Way::picked) {
            GFile* file = g_file_new_for_path(notes.c_str());
            ASSERT_TRUE(gtk_file_chooser_set_file(chooser, file, nullptr));
            g_object_unref(file);
        } else {
            // What typing a "/" into the dialog opens: its path entry, holding what was typed.
            GtkWidget* widget = findWidget(shown, [](GtkWidget* w) { return GTK_IS_FILE_CHOOSER_WIDGET(w); });
            ASSERT_TRUE(widget);
            g_signal_emit_by_name(widget, "location-popup", notes.c_str());
        }
        // The dialog picks a file only once it has listed its folder, which a busy machine takes
        // its time over: the press comes when the dialog shows the file chosen, as a user's does.
        ASSERT_TRUE(runUntil([&] { return chooses(chooser, notes); }, 20s)) << "the dialog never showed the file chosen";
        GtkWidget* button = findWidget(shown, [&](GtkWidget* w) {
            return GTK_IS_BUTTON(w) && gtk_widget_get_mapped(w) && gtk_button_get_label(GTK_BUTTON(w)) &&
                   std::string_view(gtk_button_get_label(GTK_BUTTON(w))) == c.button;
        });
        ASSERT_TRUE(button) << "no " << c.button << " button";
        gtk_widget_grab_focus(button);
        gtk_widget_activate(button);
        ASSERT_TRUE(runUntil([&] { return dialog() == nullptr; }, 20s)) << "the dialog stays, holding " << held(chooser);
        G_GNUC_END_IGNORE_DEPRECATIONS
        if (!c.attached) {
            EXPECT_TRUE(host.pending().empty());
            continue;
        }
        ASSERT_EQ(host.pending().size(), 1u);
        EXPECT_EQ(host.pending()[0].name, "notes.txt");
        ASSERT_TRUE(host.allRead());
        EXPECT_FALSE(host.pending()[0].isBlind());
    }
    EXPECT_EQ(complaints->count, 0);
}

TEST(AgentAttachments, RefusalsAndFailuresShowOneLineAndAttachNothing) {
    AttachHost host;
    std::vector<fs::path> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(host.folder / ("f" + std::to_string(i) + ".txt"));
        write(twelve.back(), "x");
    }
    host.agent->attach(twelve);
    EXPECT_EQ(host.pending().size(), 10u);
    EXPECT_EQ(host.agent->fileRefusal(), "Up to 10 files in one message.");
    for (const auto& f : std::vector<MobileAttachment>(host.pending())) host.agent->removePendingFile(f.id);
    EXPECT_TRUE(host.pending().empty());

    // A name that would leave its folder is refused; nothing is written outside.
    host.agent->attach(std::string_view("# hi"), "../escape.md", {"net.daringfireball.markdown"});
    EXPECT_EQ(host.agent->fileRefusal(), "Couldn’t attach ../escape.md.");
    EXPECT_FALSE(fs::exists(MacAttachmentFiles::root() / "escape.md"));

    const fs::path big = host.folder / "big.bin";
    write(big, "");
    fs::resize_file(big, 104'857'601);
    host.agent->attach({big, twelve[0]});
    EXPECT_FALSE(host.agent->fileRefusal());  // the later success clears it
    ASSERT_EQ(host.pending().size(), 1u);
    host.agent->attach({twelve[1], big});
    EXPECT_EQ(host.agent->fileRefusal(), "big.bin is too big: 100 MB. The limit is 100 MB.");

    // A folder is stored whole, and reads as a file that could not be opened.
    fs::create_directories(host.folder / "album");
    write(host.folder / "album" / "a.txt", "a");
    host.agent->attach({host.folder / "album"});
    ASSERT_TRUE(host.allRead());
    EXPECT_EQ(host.pending().back().content->note, "Couldn’t open it.");
}

TEST(AgentAttachments, AFileSentAtOnceIsStillReadFromItsKeptCopy) {
    AttachHost host;
    write(host.folder / "plan.md", "# Plan\nFly to Lisbon on Friday.\n");
    host.script->answer("Noted.");
    const UUID chat = host.agent->displayedID();
    // Every worker busy until the message is sent, so the temporary copy goes before the read opens it.
    BusyWorkers workers;
    host.agent->attach({host.folder / "plan.md"});
    host.agent->send("Read it", std::nullopt);
    workers.release();
    ASSERT_TRUE(host.idle(chat));
    const std::string first = requestText(host.script->requests.at(0));
    EXPECT_NE(first.find("Lisbon"), std::string::npos) << first;
    EXPECT_EQ(first.find("open it"), std::string::npos);
    ASSERT_TRUE(host.last().files);
    EXPECT_FALSE(host.last().files->at(0).blind);
}

TEST(AgentAttachments, RemovingAFileWhileItIsReadDeletesItsCopyAndDropsTheResult) {
    AttachHost host;
    write(host.folder / "a.txt", "first");
    host.agent->attach({host.folder / "a.txt"});
    ASSERT_EQ(host.pending().size(), 1u);
    const MobileAttachment file = host.pending()[0];
    host.agent->removePendingFile(UUID::random());
    EXPECT_EQ(host.pending().size(), 1u);
    host.agent->removePendingFile(file.id);
    EXPECT_TRUE(host.pending().empty());
    EXPECT_FALSE(fs::exists(file.fileURL->parent_path()));
    // Whatever the read did, no list holds the file afterwards.
    write(host.folder / "b.txt", "second");
    host.agent->attach({host.folder / "b.txt"});
    ASSERT_TRUE(host.allRead());
    EXPECT_EQ(host.pending().size(), 1u);
    EXPECT_EQ(host.pending()[0].name, "b.txt");
}

TEST(AgentAttachments, AFileReadWhileItsMessageIsQueuedGoesOnWithItsContent) {
    AttachHost host;
    write(host.folder / "list.txt", "Milk, eggs and saffron.\n");
    host.script->hang();
    host.agent->send("Plan the week", std::nullopt);
    BusyWorkers workers;
    host.agent->attach({host.folder / "list.txt"});
    host.agent->send("And shop for this", std::nullopt);
    ASSERT_EQ(host.agent->queued().size(), 1u);
    ASSERT_FALSE(host.agent->queued()[0].files.at(0).isRead());
    workers.release();
    ASSERT_TRUE(runUntil([&] { return host.agent->queued()[0].files[0].isRead(); }, 30s));
    EXPECT_NE(host.agent->queued()[0].files[0].content->sections.at(0).text.find("saffron"), std::string::npos);
}

TEST(AgentAttachments, TheSelectedPageAttachesAsMarkdownUnderItsCleanedTitle) {
    AttachHost host;
    MacToolExecutor::installPageAgent();
    auto server = std::move(*LoopbackServer::start());
    server->handle("/", [](const LoopbackRequest& request, LoopbackResponder out) {
        if (request.path == "/empty") out.send(200, "<!doctype html><title>Nothing here</title><body></body>", "text/html");
        else out.send(200, "<!doctype html><title>Quarterly: results?</title><body><p>Revenue rose by a tenth.</p></body>", "text/html");
    });
    auto openAndWait = [&](const std::string& path, const std::string& title) {
        const MacTab tab = host.browser->open(server->url(path), std::nullopt, true);
        return runUntil([&] {
            auto shown = host.browser->tabs().tab(tab.id);
            auto page = host.browser->page(tab.id);
            return shown && shown->title == title && page && !webkit_web_view_is_loading(page->webView());
        }, 30s);
    };
    ASSERT_TRUE(openAndWait("/q", "Quarterly: results?"));
    ASSERT_TRUE(test::runTask(host.agent->attachPage(), 40s));
    ASSERT_EQ(host.pending().size(), 1u);
    const MobileAttachment page = host.pending()[0];
    EXPECT_EQ(page.name, "Quarterly results.md");
    EXPECT_EQ(page.typeIdentifiers, std::vector<std::string>{"net.daringfireball.markdown"});
    const std::string body = contents(*page.fileURL);
    EXPECT_TRUE(body.starts_with("# Quarterly: results?\n" + server->url("/q") + "\n\n")) << body;
    EXPECT_NE(body.find("Revenue rose by a tenth."), std::string::npos) << body;

    ASSERT_TRUE(openAndWait("/empty", "Nothing here"));
    ASSERT_TRUE(test::runTask(host.agent->attachPage(), 40s));
    EXPECT_EQ(host.agent->fileRefusal(), "Couldn’t read this page.");
    EXPECT_EQ(host.pending().size(), 1u);
}

}  // namespace
}  // namespace morvane
