/*
 * Drives the settings pages as real GTK widgets on an X11 display, with a throwaway defaults
 * folder and a keyring the tests can make refuse, lock or vanish. A test builds a SettingsWindow,
 * opens a section or sets a query, finds widgets by name and acts on them, then checks three
 * places for the result: the widgets, the settings or browser objects, and the stored defaults.
 * Much of the interface changes in later main loop turns, so checks on it sit inside runUntil, and
 * widget and page pointers are fetched again after a rebuild. The clipboard tests add a content
 * provider that answers on command, and the keyboard tests send key presses to a window by its X
 * id.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacMenuChords.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/Settings/PadAboutSettings.h"
#include "MorvaneMac/UI/Settings/PadAdvancedSettings.h"
#include "MorvaneMac/UI/Settings/PadAgentSettingsPage.h"
#include "MorvaneMac/UI/Settings/PadGeneralSettings.h"
#include "MorvaneMac/UI/Settings/PadKeySheet.h"
#include "MorvaneMac/UI/Settings/PadSettingsPage.h"
#include "MorvaneMac/UI/Skills/PadSkillsSettings.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WindowManager.h"

// Xlib's macros must come after every gtkmm header.
#include <gdk/x11/gdkx.h>

using namespace morvane;
using namespace std::chrono_literals;
using test::runUntil;

namespace {

// Stores what it is given until told to refuse, as a locked keyring does; while `locked`, what
// it holds reads as locked until an unlock the user allows (`opens`).
class RefusingKeychain : public MemoryKeychain {
public:
    // Only writes fail under this flag. Reading still works, so a test can show that the earlier
    // key survives a failed save.
    bool refuse = false;
    bool absent = false;  // no keyring service runs: every call fails, as the Secret Service's would
    // Simply the opposite of `absent`. A locked keyring still answers at once, with an error.
    bool answersAtOnce() const override { return !absent; }
    bool locked = false;
    bool opens = false;
    // `absent` is tested before `refuse`, so with both set the caller gets the keychain error and
    // not the io one. A refused write leaves the stored value as it was, because the base class is
    // not reached.
    std::expected<void, PlatformError> setPassword(std::string_view service, std::string_view account, std::string_view password) override {
        if (absent) return std::unexpected(absentError());
        if (refuse) return std::unexpected(PlatformError::make(PlatformError::Code::io, "The collection is locked."));
        return MemoryKeychain::setPassword(service, account, password);
    }
    // The lock hides only items that exist. An account with no key still reads as an empty
    // optional, which is how the page can show "No key yet" for one provider and "Locked in the
    // keyring" for another.
    std::expected<std::optional<std::string>, PlatformError> password(std::string_view service, std::string_view account) override {
        if (absent) return std::unexpected(absentError());
        auto found = MemoryKeychain::password(service, account);
        // `found` is an expected that holds an optional: the first test passes over errors, and
        // `*found` asks whether there is a password at all.
        if (locked && found && *found) return std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(Keychain::lockedMessage)));
        return found;
    }
    // The lock covers the whole store, so the name passed in is ignored and one allowed unlock
    // frees every item. Unlocking a store that is not locked succeeds whatever `opens` says.
    std::expected<void, PlatformError> unlock(std::string_view) override {
        if (locked && !opens) return std::unexpected(PlatformError::make(PlatformError::Code::keychain, std::string(Keychain::lockedMessage)));
        locked = false;
        return {};
    }
    static PlatformError absentError() { return PlatformError::make(PlatformError::Code::keychain, std::string(Keychain::absentMessage)); }
};

// The real settings page in a window, over a fresh browser and agent settings.
struct SettingsWindow {
    std::filesystem::path folder;
    // The settings write through this object, so tests can read a change back from it. It is
    // declared before `settings` and therefore destroyed after it.
    std::unique_ptr<UserDefaults> defaults;
    // Shared with the settings, so a flag flipped here in the middle of a test changes what their
    // next keyring call gets.
    std::shared_ptr<RefusingKeychain> keychain = std::make_shared<RefusingKeychain>();
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::unique_ptr<Gtk::Window> window;
    // Borrowed: the page is managed by the window and goes with it, so it must not be used once
    // the window is destroyed.
    PadSettingsPage* page = nullptr;

    // `arguments` are handed to the defaults as command line words, for instance
    // {"-morvane.effort", "fast"}. `memoryKeys` asks for keys kept in memory, while `noKeyring`
    // leaves that off and makes the keyring itself fail.
    explicit SettingsWindow(std::vector<std::string> arguments = {}, bool memoryKeys = false, bool noKeyring = false) {
        // No Gtk::Application runs here, so GTK is started by hand before the first widget is
        // made. Every fixture calls this, and calls after the first do nothing.
        gtk_init();
        PadAppearance::shared();
        // g_mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/morvane-settings-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", arguments);
        MacAgentSettings::Stores stores;
        // Must be set before the settings are built, because they begin reading the keys straight
        // away.
        keychain->absent = noKeyring;
        stores.keychain = keychain;
        settings = std::make_unique<MacAgentSettings>(*defaults, memoryKeys, MacAgentSettings::Installed{}, stores);
        // The keys are read in the background. Waiting here means that a test starts from settled
        // settings. The check is an EXPECT because gtest's ASSERT macros return from the function,
        // which a constructor does not allow.
        EXPECT_TRUE(runUntil([&] { return !settings->readingKeys(); }));
        browser = MacBrowser::create(folder / "data");
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(1100, 760);
        page = Gtk::make_managed<PadSettingsPage>(browser, *settings, [] { return false; }, [] {});
        window->set_child(*page);
        window->present();
        // Until the page is mapped it has no place on screen, so tests that look at focus or size
        // would have nothing to go by.
        EXPECT_TRUE(runUntil([&] { return page->get_mapped(); }));
    }
    // The window goes first because its page uses the browser and the settings. The browser is
    // released next, as its data lives in the folder that is removed last.
    ~SettingsWindow() {
        window->destroy();
        window.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    Gtk::Widget* find(const std::string& name) { return find(*window, name); }
    // For widgets that should already be there: a missing or differently typed one is reported by
    // name, and the reference needs it to exist. While a page may still be building, wait on
    // `find` first, which gives null.
    template <class W> W& get(const std::string& name) {
        auto* widget = dynamic_cast<W*>(find(name));
        EXPECT_TRUE(widget) << name;
        return *widget;
    }
    // Searches depth first, parent before children, so the first match in tree order wins. It
    // looks at names alone, so hidden widgets are found too, and a test that cares must ask for
    // visibility itself.
    static Gtk::Widget* find(Gtk::Widget& root, const std::string& name) {
        if (root.get_name().raw() == name) return &root;
        for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
            if (auto* found = find(*child, name)) return found;
        return nullptr;
    }
    // The result rows' ids, in the order shown.
    std::vector<std::string> results() {
        std::vector<std::string> ids;
        collect(*window, ids);
        return ids;
    }
    static void collect(Gtk::Widget& root, std::vector<std::string>& ids) {
        std::string name = root.get_name();
        // The prefix is 20 characters long, so "pad-settings-result-confirm" gives "confirm". The
        // summary label "pad-settings-results-summary" is not taken for a row, since it has an "s"
        // where the prefix ends in a dash.
        if (name.starts_with("pad-settings-result-")) ids.push_back(name.substr(20));
        for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) collect(*child, ids);
    }
    // Null and widgets that are not labels both give an empty string, so a wait can ask for the
    // text of a widget that is not built yet.
    static std::string text(Gtk::Widget* widget) {
        auto* label = dynamic_cast<Gtk::Label*>(widget);
        return label ? std::string(label->get_text()) : "";
    }
    // The deepest widgets asking for more than `limit` points of width, for a failure's message.
    static std::string widest(Gtk::Widget& root, int limit) {
        std::string out;
        for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) out += widest(*child, limit);
        int minimum = 0, natural = 0, mb = 0, nb = 0;
        root.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
        // Children are asked first, and a widget reports itself only if nothing below it did. The
        // output therefore names the widgets where the width comes from and not every container
        // around them.
        if (out.empty() && minimum > limit)
            out = std::string(G_OBJECT_TYPE_NAME(root.gobj())) + " " + root.get_name().raw() + " \"" + text(&root) + "\" " + std::to_string(minimum) + "\n";
        return out;
    }
    // Every label's text under the widget, one a line.
    static std::string allText(Gtk::Widget& root) {
        // Collects text whether or not the label is visible, parent before children. Labels
        // without text add no empty line.
        std::string out = text(&root);
        if (!out.empty()) out += "\n";
        for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) out += allText(*child);
        return out;
    }
};

// A clipboard owner that answers only when told, as another program's selection may: it keeps
// what GDK handed it for the transfer, the cancellable included.
struct LateText {
    // Has to be the first member: GObject casts between the provider and this type rely on both
    // starting at the same address.
    GdkContentProvider parent_instance;
    // Set from the moment the clipboard asks until answerLate takes it, so tests read it as "a
    // request is waiting". The task holds a reference to this provider, its source object, so the
    // two keep each other alive until the request is answered.
    GTask* transfer;
    GOutputStream* stream;
    // Kept so that a test can see whether the reader gave up. It may be null if the reader passed
    // none.
    GCancellable* cancellable;
};
struct LateTextClass {
    GdkContentProviderClass parent_class;
};
// Generates late_text_get_type and late_text_parent_class, and expects the two functions below
// under exactly these names.
G_DEFINE_TYPE(LateText, late_text, GDK_TYPE_CONTENT_PROVIDER)

void late_text_init(LateText*) {}

void late_text_class_init(LateTextClass* type) {
    G_OBJECT_CLASS(type)->finalize = [](GObject* object) {
        auto* late = reinterpret_cast<LateText*>(object);
        g_clear_object(&late->transfer);
        g_clear_object(&late->stream);
        g_clear_object(&late->cancellable);
        // The parent class must finish the object last, after the fields added here are released.
        G_OBJECT_CLASS(late_text_parent_class)->finalize(object);
    };
    auto* provider = GDK_CONTENT_PROVIDER_CLASS(type);
    provider->ref_formats = [](GdkContentProvider*) {
        // Offers a single format, UTF-8 text, so a reader asking for text has just one type to
        // settle on. The returned formats belong to the caller.
        const char* types[] = {"text/plain;charset=utf-8"};
        return gdk_content_formats_new(types, 1);
    };
    // Writes nothing: it keeps what the transfer needs and returns, so the reader stays waiting
    // until answerLate is called.
    provider->write_mime_type_async = [](GdkContentProvider* self, const char*, GOutputStream* stream, int, GCancellable* cancellable,
                                         GAsyncReadyCallback callback, gpointer data) {
        auto* late = reinterpret_cast<LateText*>(self);
        g_clear_object(&late->transfer);
        g_set_object(&late->stream, stream);
        g_set_object(&late->cancellable, cancellable);
        // Stored after the stream and the cancellable, so whoever sees a transfer waiting also
        // finds the other two in place.
        late->transfer = g_task_new(self, cancellable, callback, data);
    };
    // Hands the reader whatever answerLate put into the task. GTask checks its cancellable here by
    // default, so a cancelled read ends in a cancellation error even when the text was written
    // whole.
    provider->write_mime_type_finish = [](GdkContentProvider*, GAsyncResult* result, GError** error) -> gboolean {
        return g_task_propagate_boolean(G_TASK(result), error);
    };
}

// The owner's answer: the text written whole, then the transfer's end.
void answerLate(LateText* late, const std::string& text) {
    // Takes the task out of the field together with its reference, which breaks the circle between
    // provider and task. A second call, or one made before any request, finds null and does
    // nothing.
    GTask* transfer = std::exchange(late->transfer, nullptr);
    if (!transfer) return;
    // The stream does not copy the buffer, so the text must live until the write is done, long
    // after this function returns. The copy is deleted in the callback.
    auto* held = new std::string(text);
    // No cancellable is passed for the write, so the owner answers even when the reader has
    // already given up. That is the situation the late paste test needs.
    g_output_stream_write_all_async(late->stream, held->data(), held->size(), G_PRIORITY_DEFAULT, nullptr,
                                    [](GObject* stream, GAsyncResult* result, gpointer data) {
                                        auto* transfer = static_cast<GTask*>(data);
                                        GError* error = nullptr;
                                        g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, &error);
                                        // The task data was set without a destroy function, so
                                        // this is the one place where the text is freed. It
                                        // happens whether or not the write succeeded.
                                        delete static_cast<std::string*>(g_task_get_task_data(transfer));
                                        // g_task_return_error takes over the error, so it is not
                                        // freed here.
                                        if (error) g_task_return_error(transfer, error);
                                        else g_task_return_boolean(transfer, TRUE);
                                        // Drops the reference that came out of the provider's
                                        // field. A test that wants to look at the task afterwards
                                        // must hold one of its own.
                                        g_object_unref(transfer);
                                    },
                                    transfer);
    // Setting the data after starting the write is early enough, because the callback comes from a
    // later turn of the main loop.
    g_task_set_task_data(transfer, held, nullptr);
}

// Counts the message dialogs of the whole process, so a test compares it with a count taken
// beforehand and does not expect zero.
int messageDialogs() {
    int count = 0;
    for (auto* top : Gtk::Window::list_toplevels()) count += dynamic_cast<Gtk::MessageDialog*>(top) != nullptr;
    return count;
}

}  // namespace

TEST(SettingsPage, SearchShowsGroupedResultsAndReturnOpensAndMarksTheFirst) {
    SettingsWindow w;
    // Blanks alone are not a search, so the General page stays. The field still holds text,
    // though, and that is enough to show the clear button.
    w.page->setQuery("   ");
    EXPECT_FALSE(w.page->isSearching());
    EXPECT_TRUE(w.get<Gtk::Button>("pad-settings-clear").get_visible());
    EXPECT_TRUE(w.find("pad-settings-page-general"));

    w.page->setQuery("claude");
    EXPECT_EQ(w.results(), (std::vector<std::string>{"key-anthropic", "default-model", "runs-on", "local-model"}));
    EXPECT_EQ(SettingsWindow::text(w.find("pad-settings-results-summary")), "4 settings match. Return opens the first one.");
    // Return acts on the first result, so the mark for it belongs to that row and not to the next
    // one.
    EXPECT_TRUE(SettingsWindow::find(*w.find("pad-settings-result-key-anthropic"), "pad-settings-return"));
    EXPECT_FALSE(SettingsWindow::find(*w.find("pad-settings-result-default-model"), "pad-settings-return"));
    // While results are shown, the section that was open loses its selected look in the sidebar.
    EXPECT_FALSE(w.get<Gtk::Button>("pad-settings-general").has_css_class("pad-selected"));

    // The key rows say where their keys are kept, and are found by it.
    w.page->setQuery("keyring");
    EXPECT_EQ(w.results(), (std::vector<std::string>{"key-anthropic", "key-deepseek", "key-mimo", "key-opencode"}));

    w.page->setQuery("zzz");
    EXPECT_EQ(SettingsWindow::text(w.find("pad-settings-results-summary")), "No settings match.");
    // With no result to open, submitting changes nothing and the words stay in the field.
    w.page->submit();
    EXPECT_EQ(w.page->query(), "zzz");

    // The query is trimmed and compared without regard to case: "  AGENT " finds the same rows as
    // "agent". Submitting opens the first of the five, "confirm", which means section agent, the
    // highlight on that row and an empty query.
    w.page->setQuery("  AGENT ");
    EXPECT_EQ(w.results(), (std::vector<std::string>{"confirm", "agent-cursor", "runs-on", "local-model", "effort"}));
    w.page->submit();
    EXPECT_EQ(w.page->query(), "");
    EXPECT_EQ(w.browser->settingsChrome().section(), MobilePadSettingsSection::agent);
    EXPECT_EQ(w.browser->settingsChrome().highlight(), "confirm");
    EXPECT_TRUE(w.get<Gtk::Button>("pad-settings-agent").has_css_class("pad-selected"));
    auto& row = w.get<Gtk::Widget>("pad-setting-confirm");
    EXPECT_TRUE(row.has_css_class("pad-washed"));
    // The highlight fades by itself, and the row with it.
    EXPECT_TRUE(runUntil([&] { return !w.browser->settingsChrome().highlight(); }));
    // The row is looked up again instead of using the reference from before the wait, in which the
    // page may have been built anew.
    EXPECT_FALSE(w.get<Gtk::Widget>("pad-setting-confirm").has_css_class("pad-washed"));

    // A later jump is never cleared by an earlier one's timer.
    w.page->open("version");
    EXPECT_TRUE(w.find("pad-settings-version"));
    EXPECT_EQ(SettingsWindow::text(w.find("pad-settings-version")), PadAboutSettings::version());
}

// Opened in the window, the settings keep the keys in their search field once the window is done
// placing them after the tab changed: a search of several words typed on the keyboard, and Return
// opening the first result.
TEST(SettingsPage, InTheWindowTheSearchKeepsTheKeysForEveryWordAndReturn) {
    SettingsWindow w;
    // The fixture's own window would be a second candidate for the keyboard, and its page has
    // widgets of the same names. From here on the lookups go to `window`.
    w.window->set_visible(false);
    MacWindowState state;
    Gtk::Window window;
    window.set_default_size(1100, 760);
    auto* root = Gtk::make_managed<RootView>(w.browser, state);
    // The card builds its own page when the tab opens, so `w.page` is not the one under test here.
    // Both pages share the fixture's browser and settings.
    root->pageCard().setSettingsPage([&] { return Gtk::make_managed<PadSettingsPage>(w.browser, *w.settings, [] { return false; }, [] {}); });
    window.set_child(*root);
    window.present();
    // Key placement has to be finished before the tab opens. Otherwise the later wait could not
    // tell the placement caused by the tab from the one at start.
    ASSERT_TRUE(runUntil([&] { return window.get_mapped() && !root->placingKeys(); })) << "the window never settled its keys";
    w.browser->openSettingsTab();
    // Looked up on every call, because the field does not exist until the tab has opened. Until
    // then it gives null.
    auto field = [&] { return dynamic_cast<Gtk::Entry*>(SettingsWindow::find(window, "pad-settings-search")); };
    ASSERT_TRUE(runUntil([&] { return field() && field()->get_mapped(); })) << "the settings never showed";
    // However long the user takes to start, the keys are still the field's.
    ASSERT_TRUE(runUntil([&] { return !root->placingKeys(); })) << "the window kept looking where the keys go";
    // An entry passes the keyboard focus to a text widget inside it, so the focused widget is
    // normally a descendant of the field and comparing it with the field alone would fail.
    auto focusIn = [&](Gtk::Widget& widget) {
        auto* focus = window.get_focus();
        return focus && (focus == &widget || focus->is_ancestor(widget));
    };
    ASSERT_TRUE(focusIn(*field())) << "the search field lost the keys";
    // An X id exists only for a window with a surface on an X11 display, which is why this comes
    // after the window was seen mapped.
    const unsigned long xid = gdk_x11_surface_get_xid(window.get_surface()->gobj());
    const std::string words = "thinking effort";
    // Each letter has to arrive before the next is sent, so a lost key shows at its own place. At
    // i = 8 the key is "space" and the field must then hold "thinking " with the blank at its end.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string key = words[i] == ' ' ? "space" : std::string(1, words[i]);
        const std::string typed = words.substr(0, i + 1);
        // Another test's window may take the display's focus: a key that went there is pressed again.
        for (int attempt = 0; attempt < 20 && std::string(field()->get_text()) != typed; ++attempt) {
            // Three outcomes: a failed send ends the test, a key sent whole must show up in the
            // field, and a lost focus falls through to the next of at most 20 attempts.
            const auto sent = test::sendKeysToWindow(xid, {"key", "--clearmodifiers", key});
            ASSERT_NE(sent, test::KeysSent::failed);
            if (sent == test::KeysSent::whole) ASSERT_TRUE(runUntil([&] { return std::string(field()->get_text()) == typed; }))
                << "the field holds \"" << field()->get_text() << "\" after " << key;
        }
        // Catches the case where all attempts were used up without the letter arriving, since the
        // loop simply ends then.
        ASSERT_EQ(std::string(field()->get_text()), typed);
    }
    ASSERT_TRUE(runUntil([&] { return SettingsWindow::find(window, "pad-settings-result-effort") != nullptr; })) << "no result for the words";
    auto sent = test::KeysSent::focusLeft;
    // `sent` starts as focusLeft so that the loop runs at least once. It stops at the first press
    // that reached the window, because a second Return would act on the page that has just opened.
    for (int attempt = 0; attempt < 20 && sent == test::KeysSent::focusLeft; ++attempt)
        sent = test::sendKeysToWindow(xid, {"key", "--clearmodifiers", "Return"});
    ASSERT_EQ(sent, test::KeysSent::whole);
    // The section alone could change before the page is built, so the effort control is waited for
    // as well.
    EXPECT_TRUE(runUntil([&] {
        return w.browser->settingsChrome().section() == MobilePadSettingsSection::advanced &&
               SettingsWindow::find(window, "pad-segment-effort-1") != nullptr;
    })) << "Return did not open the first result";
    // Destroyed here, while the window state, the browser and the settings that its page uses are
    // still alive.
    window.destroy();
}

// Typing a search leaves the sections' column as wide as it was, so the page beside it stays put:
// the field's clear button fits in the column.
TEST(SettingsPage, TheSectionsColumnKeepsItsWidthWhileASearchIsTyped) {
    SettingsWindow w;
    // Climbs three levels from the field to the sidebar. The style class is checked next, so a
    // changed layout fails there and does not measure some other box.
    Gtk::Widget* column = w.get<Gtk::Widget>("pad-settings-search").get_parent()->get_parent()->get_parent();
    ASSERT_TRUE(column && column->has_css_class("pad-settings-sidebar"));
    // Asks for the natural width instead of the allocated one, so the answer is up to date without
    // waiting for a new layout.
    auto width = [&] {
        int minimum = 0, natural = 0, mb = 0, nb = 0;
        column->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
        return natural;
    };
    const int before = width();
    w.page->setQuery("key");
    // Without the clear button on show, equal widths would prove nothing.
    ASSERT_TRUE(w.get<Gtk::Button>("pad-settings-clear").get_visible());
    EXPECT_EQ(width(), before);
    EXPECT_EQ(before, 230);
}

// A row with words alone keeps them off its right edge as far as off its left one.
TEST(SettingsPage, ARowWithoutAControlKeepsItsWordsOffBothEdges) {
    SettingsWindow w;
    w.page->open("version");
    Gtk::Widget* detail = nullptr;
    // Walks the tree with a list of widgets still to visit and stops at the first label that
    // starts with these words. Only the start is compared, so the rest of the sentence may change.
    std::vector<Gtk::Widget*> pending{w.window.get()};
    while (!pending.empty() && !detail) {
        Gtk::Widget* at = pending.back();
        pending.pop_back();
        if (SettingsWindow::text(at).starts_with("Requests go from")) detail = at;
        for (auto* child = at->get_first_child(); child; child = child->get_next_sibling()) pending.push_back(child);
    }
    ASSERT_TRUE(detail);
    Gtk::Widget* row = detail->get_parent();
    while (row && !row->has_css_class("pad-settings-row")) row = row->get_parent();
    ASSERT_TRUE(row);
    // Widths are zero until the first layout, and the margins below would be computed from
    // nothing.
    ASSERT_TRUE(runUntil([&] { return detail->get_width() > 0; }));
    graphene_rect_t bounds;
    // Gives the label's box in the row's own coordinates, so the x of its origin is directly the
    // left margin.
    ASSERT_TRUE(gtk_widget_compute_bounds(detail->gobj(), row->gobj(), &bounds));
    EXPECT_EQ(int(bounds.origin.x), 16);
    // The right margin is the row's width less the label's right edge. In a row 600 wide, a label
    // at 16 that is 568 wide ends at 584 and leaves 16.
    EXPECT_EQ(row->get_width() - int(bounds.origin.x + bounds.size.width), 16);
}

TEST(SettingsPage, GeneralAndAdvancedWriteTheirSettingsWhenChanged) {
    // The effort comes in as a command line argument. It shows later as the segment at index 1,
    // and a choice made in the page takes its place.
    SettingsWindow w({"-morvane.effort", "fast"});
    auto& engines = w.get<Gtk::DropDown>("pad-picker-search-engine");
    engines.set_selected(2);
    EXPECT_EQ(w.browser->search(), MobileSearch(MobileSearchEngine::duckduckgo));
    EXPECT_EQ(w.defaults->string("morvane.searchEngine"), "duckduckgo");
    // The row's detail names the chosen engine, so it has to follow the picker. The lookup is
    // repeated on each turn and accepts a row that is not there yet.
    EXPECT_TRUE(runUntil([&] {
        auto* row = w.find("pad-setting-search-suggestions");
        return row && SettingsWindow::text(SettingsWindow::find(*row, "pad-settings-row-detail")) == "What you type is sent to DuckDuckGo as you type";
    }));
    EXPECT_TRUE(w.get<Gtk::Switch>("pad-toggle-search-suggestions").get_active());
    // The switch reads as on although nothing is stored: on is the default, and showing the page
    // must not write it down.
    EXPECT_FALSE(w.defaults->contains("morvane.searchSuggestions"));
    w.get<Gtk::Switch>("pad-toggle-search-suggestions").set_active(false);
    // Asks for the key's presence as well as its value, so that a stored false is told apart from
    // no value at all.
    EXPECT_TRUE(w.defaults->contains("morvane.searchSuggestions"));
    EXPECT_FALSE(w.defaults->boolean("morvane.searchSuggestions"));

    w.page->open(MobilePadSettingsSection::advanced);
    auto& medium = w.get<Gtk::ToggleButton>("pad-segment-effort-1");
    EXPECT_TRUE(medium.get_active());
    w.get<Gtk::ToggleButton>("pad-segment-effort-2").set_active(true);
    EXPECT_EQ(w.settings->effort(), "high");
    // A missing part of the version turns into a question mark, whether it is null as the build is
    // here or empty as the version is in the next line.
    EXPECT_EQ(PadAboutSettings::version("2.1", nullptr), "2.1 \u00B7 build ?");
    EXPECT_EQ(PadAboutSettings::version("", "7"), "? \u00B7 build 7");
}

// Opened from a site's information panel, the settings say that this window keeps no settings
// of that one site; opened from the menu afterwards, they say nothing of it.
TEST(SettingsPage, OpenedForASiteTheGeneralPageSaysItKeepsNoSettingsOfThatSite) {
    SettingsWindow w;
    w.browser->openSettings(MacSettings::OpenedFromSite{"example.com"}, std::nullopt);
    PadGeneralSettings* general = nullptr;
    // Fetches the pointer inside the wait, so the page used below is the one that ended it.
    ASSERT_TRUE(runUntil([&] { return (general = dynamic_cast<PadGeneralSettings*>(w.page->content())) != nullptr; }));
    EXPECT_EQ(general->siteNote(), PadGeneralSettings::siteNoteText("example.com"));
    auto* note = dynamic_cast<Gtk::Label*>(w.find("pad-settings-site-note"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(runUntil([&] { return note->get_mapped(); }));
    EXPECT_NE(note->get_text().raw().find("example.com"), std::string::npos);
    w.browser->openSettings(MacSettings::OpenedFromMenu{}, std::nullopt);
    // Opening the settings again may put a new page in place, so the earlier pointer is not used
    // any further.
    ASSERT_TRUE(runUntil([&] { return (general = dynamic_cast<PadGeneralSettings*>(w.page->content())) != nullptr; }));
    EXPECT_EQ(general->siteNote(), "");
}

TEST(SettingsPage, AGeneralChoiceThatCannotBeStoredIsTakenBackAndSaysSo) {
    SettingsWindow w;
    auto* general = dynamic_cast<PadGeneralSettings*>(w.page->content());
    ASSERT_TRUE(general);
    auto& engines = w.get<Gtk::DropDown>("pad-picker-search-engine");
    auto& suggestions = w.get<Gtk::Switch>("pad-toggle-search-suggestions");
    auto& failure = w.get<Gtk::Label>("pad-general-failure");
    // A first choice that does get stored gives the failed one something definite to fall back to,
    // and shows that the failure line stays hidden when all is well.
    engines.set_selected(2);
    ASSERT_EQ(w.defaults->string("morvane.searchEngine"), "duckduckgo");
    EXPECT_EQ(general->failure(), "");
    EXPECT_FALSE(failure.get_visible());

    // The defaults folder is moved away and a plain file takes its place: nothing can be written.
    const auto stored = w.folder / "defaults";
    const auto kept = w.folder / "defaults-kept";
    // The folder has to move before the file can take its name, and its contents stay readable
    // under the new one. A path through a plain file fails for every user, whereas a folder
    // without write permission would not stop a test run as root.
    std::filesystem::rename(stored, kept);
    ASSERT_TRUE(writeFileAtomically(stored, "in the way").has_value());

    // Picks index 5 while index 2 is stored. The write fails, so browser, picker and defaults must
    // all be back at 2, DuckDuckGo, by the time this call returns.
    engines.set_selected(5);
    EXPECT_EQ(w.browser->search(), MobileSearch(MobileSearchEngine::duckduckgo));
    EXPECT_EQ(engines.get_selected(), 2u);
    EXPECT_EQ(w.defaults->string("morvane.searchEngine"), "duckduckgo");
    EXPECT_TRUE(general->failure().starts_with("Couldn\u2019t save the search engine, so nothing changed.\n")) << general->failure();
    EXPECT_TRUE(failure.get_visible());

    suggestions.set_active(false);
    // The switch goes back to on, and still no key is stored for it: taking a choice back must not
    // write the default down.
    EXPECT_TRUE(suggestions.get_active());
    EXPECT_FALSE(w.defaults->contains("morvane.searchSuggestions"));
    // The message is now about the switch, so a newer failure takes the place of the one about the
    // search engine.
    EXPECT_TRUE(general->failure().starts_with("Couldn\u2019t save the search suggestions switch, so nothing changed.")) << general->failure();
    // Read from the moved folder by a fresh object, so this checks the files themselves and not
    // what `w.defaults` holds in memory.
    EXPECT_EQ(UserDefaults(kept, {}).string("morvane.searchEngine"), "duckduckgo");

    // Once the folder is back, the next choice is stored and the message goes.
    std::filesystem::remove(stored);
    // The plain file is removed first, because a directory cannot be renamed onto a file. From
    // here on writes succeed again.
    std::filesystem::rename(kept, stored);
    engines.set_selected(5);
    EXPECT_EQ(w.browser->search(), MobileSearch(MobileSearchEngine::kagi));
    EXPECT_EQ(UserDefaults(stored, {}).string("morvane.searchEngine"), "kagi");
    EXPECT_EQ(general->failure(), "");
    EXPECT_FALSE(failure.get_visible());
    EXPECT_TRUE(runUntil([&] {
        auto* row = w.find("pad-setting-search-suggestions");
        return row && SettingsWindow::text(SettingsWindow::find(*row, "pad-settings-row-detail")) == "What you type is sent to Kagi as you type";
    }));
}

TEST(SettingsPage, AnAgentChoiceThatCannotBeStoredHoldsUntilQuitAndItsPageSaysSo) {
    SettingsWindow w;
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-segment-confirm-1"); }));
    // Stores "skip" while writing still works. The other segment, index 0, stands for asking first
    // and is the choice that will fail to be stored.
    w.get<Gtk::ToggleButton>("pad-segment-confirm-1").set_active(true);
    ASSERT_EQ(w.defaults->string("morvane.confirmMode"), "skip");
    auto* page = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(page);
    EXPECT_FALSE(w.get<Gtk::Label>("pad-agent-failure").get_visible());
    // The failure line sits right under the card whose choice was not stored.
    auto shownUnder = [&](const char* setting, const std::string& start) {
        auto* line = dynamic_cast<Gtk::Label*>(w.find("pad-agent-failure"));
        auto* card = line ? line->get_prev_sibling() : nullptr;
        // Asks for more text than the fixed beginning, so a message that gives no reason after it
        // does not pass.
        return line && line->get_visible() && card && SettingsWindow::find(*card, setting) && page->failure().starts_with(start) &&
               page->failure().size() > start.size();
    };

    // The defaults folder is moved away and a plain file takes its place: nothing can be written.
    const auto stored = w.folder / "defaults";
    const auto kept = w.folder / "defaults-kept";
    std::filesystem::rename(stored, kept);
    ASSERT_TRUE(writeFileAtomically(stored, "in the way").has_value());

    // The choice made before may have rebuilt the page, so the segment is waited for and looked up
    // again.
    ASSERT_TRUE(runUntil([&] { return w.find("pad-segment-confirm-0"); }));
    w.get<Gtk::ToggleButton>("pad-segment-confirm-0").set_active(true);
    // Unlike a choice on the General page, this one is kept in memory even though it could not be
    // written.
    EXPECT_EQ(w.settings->confirmMode(), MacConfirmMode::askFirst);
    EXPECT_TRUE(runUntil([&] {
        return shownUnder("pad-setting-confirm", "Couldn\u2019t save when the agent asks first; it holds until Morvane quits.\n");
    })) << page->failure();

    // Index 2 is Codex. The single failure line must move from the confirm card to this one and
    // speak of the newer failure.
    w.get<Gtk::DropDown>("pad-picker-runs-on").set_selected(2);
    EXPECT_EQ(w.settings->local(), LocalAgentCLI::codex);
    EXPECT_TRUE(runUntil([&] {
        return w.find("pad-local-model") && shownUnder("pad-setting-runs-on", "Couldn\u2019t save what runs the agent; it holds until Morvane quits.\n");
    })) << page->failure();
    // The field typed in stays the same field: a failed save does not rebuild the page.
    auto* field = &w.get<Gtk::Entry>("pad-local-model");
    field->set_text("o3");
    EXPECT_EQ(w.settings->localModel(LocalAgentCLI::codex), "o3");
    EXPECT_TRUE(runUntil([&] { return shownUnder("pad-setting-runs-on", "Couldn\u2019t save the model Codex uses; it holds until Morvane quits.\n"); }))
        << page->failure();
    // Compares addresses: a rebuilt page would have a new entry, and whoever was typing would lose
    // the cursor.
    EXPECT_EQ(w.find("pad-local-model"), field);

    w.page->open(MobilePadSettingsSection::advanced);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-segment-effort-2"); }));
    auto* advanced = dynamic_cast<PadAdvancedSettings*>(w.page->content());
    ASSERT_TRUE(advanced);
    // The other pages' unsaved choices are not this page's to report.
    EXPECT_FALSE(w.get<Gtk::Label>("pad-advanced-failure").get_visible());
    w.get<Gtk::ToggleButton>("pad-segment-effort-2").set_active(true);
    EXPECT_EQ(w.settings->effort(), "high");
    EXPECT_TRUE(runUntil([&] {
        return w.get<Gtk::Label>("pad-advanced-failure").get_visible() &&
               advanced->failure().starts_with("Couldn\u2019t save the thinking effort; it holds until Morvane quits.\n");
    })) << advanced->failure();

    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-toggle-agent-cursor"); }));
    // `shownUnder` captures this pointer by reference, so assigning the new page here is enough
    // for it to read the new page's failure.
    page = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(page);
    // The effort failed to save after the model did, yet this page still reports the model, the
    // latest failure among its own settings.
    EXPECT_TRUE(runUntil([&] { return shownUnder("pad-setting-runs-on", "Couldn\u2019t save the model Codex uses;"); })) << page->failure();
    EXPECT_EQ(UserDefaults(kept, {}).string("morvane.confirmMode"), "skip");

    // Once the folder is back, the next choice is stored with every one still held, and the line goes.
    std::filesystem::remove(stored);
    std::filesystem::rename(kept, stored);
    // One choice that can be written is enough: it carries along the confirm mode, the agent, the
    // model and the effort that were held until now.
    w.get<Gtk::Switch>("pad-toggle-agent-cursor").set_active(false);
    EXPECT_TRUE(runUntil([&] {
        auto* line = w.find("pad-agent-failure");
        return line && !line->get_visible() && page->failure().empty();
    })) << page->failure();
    UserDefaults reread(stored, {});
    // Compared as a JSON value, so that a stored false is not confused with a key that is missing.
    EXPECT_EQ(reread.object("morvane.showAgentCursor"), nlohmann::json(false));
    EXPECT_EQ(reread.string("morvane.confirmMode"), "askFirst");
    EXPECT_EQ(reread.string("morvane.mac.agent"), "codex");
    EXPECT_EQ(reread.string("morvane.mac.model.codex"), "o3");
    EXPECT_EQ(reread.string("morvane.effort"), "high");
}

TEST(SettingsPage, TheSkillsPageKeepsItsSearchWashWhenItIsBuiltAnew) {
    SettingsWindow w;
    // Takes the id of a target on the page and not a section: it opens the section that holds it
    // and highlights it.
    w.page->open("skills-yours");
    ASSERT_TRUE(runUntil([&] { return w.find("skills-yours"); }));
    auto* skills = dynamic_cast<PadSkillsSettings*>(w.page->content());
    ASSERT_TRUE(skills);
    // Needed for the step below, which opens the first built-in skill and would have none to take
    // from an empty list.
    ASSERT_FALSE(skills->library().builtinListed().empty());
    EXPECT_TRUE(w.find("skills-yours")->has_css_class("pad-washed"));
    EXPECT_FALSE(w.find("skills-builtin")->has_css_class("pad-washed"));

    // A skill's page and back again: the list is built anew while the highlight still stands.
    skills->opened = skills->library().builtinListed().front().name();
    // Waits for the list to be gone, which proves that the widgets found after going back are new
    // ones.
    ASSERT_TRUE(runUntil([&] { return !w.find("skills-yours"); }));
    skills->opened = std::nullopt;
    ASSERT_TRUE(runUntil([&] { return w.find("skills-yours"); }));
    // If the highlight had already faded, the missing wash would say nothing about the rebuild, so
    // the test stops here in that case.
    ASSERT_EQ(w.browser->settingsChrome().highlight(), "skills-yours");
    EXPECT_TRUE(w.find("skills-yours")->has_css_class("pad-washed"));
    EXPECT_TRUE(runUntil([&] { return !w.browser->settingsChrome().highlight(); }));
    EXPECT_FALSE(w.find("skills-yours")->has_css_class("pad-washed"));

    // Every target of the page is washed by its own entry.
    w.browser->settingsChrome().setHighlight("import-skill");
    // The wash is expected at once, without a wait: setting the highlight directly reaches the
    // page within the call.
    EXPECT_TRUE(w.find("pad-button-import-skill")->has_css_class("pad-washed"));
    w.browser->settingsChrome().setHighlight("skills-builtin");
    EXPECT_TRUE(w.find("skills-builtin")->has_css_class("pad-washed"));
    // Moving the highlight also has to clear the row that had it before, not just wash the new
    // one.
    EXPECT_FALSE(w.find("pad-button-import-skill")->has_css_class("pad-washed"));
}

// Each settings page and the key sheet say this platform's words for the machine, its keyring
// and its keys, and none of another platform's.
TEST(SettingsPage, EveryPageSpeaksOfThisPlatform) {
    SettingsWindow w;
    // The text of all pages is joined, so a wanted phrase may stand on any of them, while an
    // unwanted one fails the test wherever it appears.
    std::string shown;
    for (auto section : MacSettings::sections()) {
        w.page->open(section);
        runUntil([&] { return w.page->content() && w.page->content()->get_mapped(); });
        shown += SettingsWindow::allText(*w.window);
    }
    // The loop may end on another section, and the key sheet can only be opened from the agent
    // page.
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<PadAgentSettingsPage*>(w.page->content()); }));
    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    agentPage->openSheet(ProviderID::anthropic);
    ASSERT_TRUE(agentPage->sheet());
    shown += SettingsWindow::allText(*agentPage->sheet());
    for (std::string_view word : {"Stays in the keyring.", "Keys are stored in the keyring", "Keys stay in the keyring.",
                                  "Requests go from this computer"})
        EXPECT_NE(shown.find(word), std::string::npos) << word;
    for (auto foreign : PlatformWords::foreignWords) EXPECT_EQ(shown.find(foreign), std::string::npos) << foreign << " in:\n" << shown;
    // Each page's line promises only what the page holds: General its search settings, Advanced
    // the thinking effort, About no list of changes.
    for (std::string_view line : {"Your search engine and search suggestions.", "How much the agent thinks before it answers.",
                                  "Version, and where your data goes."})
        EXPECT_NE(shown.find(line), std::string::npos) << line;
    for (std::string_view promise : {"content blocking", "developer tools", "backup and reset", "what changed"})
        EXPECT_EQ(shown.find(promise), std::string::npos) << promise;
}

// Beside the agent panel in a 1280-point window the page card is 594 points wide: every page
// fits in it, and a provider row's whole width leads to its key sheet.
TEST(SettingsPage, EveryPageFitsBesideThePanelAndAProviderRowOpensItsKeySheet) {
    SettingsWindow w;
    for (auto section : MacSettings::sections()) {
        w.page->open(section);
        ASSERT_TRUE(runUntil([&] { return w.page->content() && w.page->content()->get_mapped(); }));
        int minimum = 0, natural = 0, mb = 0, nb = 0;
        // The minimum width is what counts: a page whose minimum is above 594 could not shrink
        // into the card. The failure message then names the deepest widgets asking for more than
        // 363.
        w.page->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
        EXPECT_LE(minimum, 594) << rawValue(section) << "\n" << SettingsWindow::widest(*w.page, 363);
    }
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-setting-key-mimo"); }));
    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);
    Gtk::Widget& row = *w.find("pad-setting-key-mimo");
    GtkGesture* click = nullptr;
    // The call returns a list that the caller owns, and the wrapper releases it at the end of the
    // test.
    auto controllers = Glib::wrap(gtk_widget_observe_controllers(row.gobj()));
    for (guint i = 0; i < g_list_model_get_n_items(G_LIST_MODEL(controllers->gobj())) && !click; ++i) {
        GObject* item = G_OBJECT(g_list_model_get_item(G_LIST_MODEL(controllers->gobj()), i));
        if (GTK_IS_GESTURE_CLICK(item)) click = GTK_GESTURE(item);
        // Each item comes with its own reference, dropped here. The gesture stays valid because
        // the row still owns it.
        g_object_unref(item);
    }
    ASSERT_TRUE(click) << "the row takes clicks";
    // A click on the name, far from the row's button.
    g_signal_emit_by_name(click, "released", 1, 80.0, 20.0);
    ASSERT_TRUE(agentPage->sheet());
    // The sheet must be for the provider of the clicked row, not just any sheet.
    EXPECT_EQ(agentPage->sheet()->target().provider, ProviderID::mimo);
}

// A key in a locked keyring is not "No key yet": its row says it is locked and its button unlocks.
TEST(SettingsKeySheet, AKeyInALockedKeyringReadsLockedAndItsRowUnlocksIt) {
    SettingsWindow w;
    ASSERT_TRUE(w.settings->setAPIKey("sk-first-deepseek-key-1234", ProviderID::deepseek).has_value());
    // Locked only after the key is stored, so there is an item for the lock to hide. Anthropic has
    // none and must go on reading "No key yet".
    w.keychain->locked = true;
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return SettingsWindow::text(w.find("pad-provider-detail-deepseek")) == "Locked in the keyring"; }));
    EXPECT_EQ(SettingsWindow::text(w.find("pad-provider-detail-anthropic")), "No key yet");
    auto& action = w.get<Gtk::Button>("pad-provider-action-deepseek");
    EXPECT_EQ(std::string(action.get_label()), "Unlock");
    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);

    // Refused, it stays locked and opens no sheet; allowed, the row shows the key, masked.
    action.activate();
    // The page is built again for the key's new revision.
    ASSERT_TRUE(runUntil([&] { return w.settings->keyRevision() >= 2 && w.find("pad-provider-action-deepseek") != &action; }));
    // `opens` is still false, so the unlock asked for by the button was refused.
    EXPECT_TRUE(w.keychain->locked);
    EXPECT_EQ(SettingsWindow::text(w.find("pad-provider-detail-deepseek")), "Locked in the keyring");
    // The rebuild put a new page in place, so the pointer from before the click is replaced.
    agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);
    EXPECT_EQ(agentPage->sheet(), nullptr);
    w.keychain->opens = true;
    w.get<Gtk::Button>("pad-provider-action-deepseek").activate();
    ASSERT_TRUE(runUntil([&] {
        const auto detail = SettingsWindow::text(w.find("pad-provider-detail-deepseek"));
        // An empty detail means that the row was not found, as in the middle of a rebuild, so it
        // does not count as unlocked.
        return !detail.empty() && detail != "Locked in the keyring";
    }));
    EXPECT_FALSE(w.keychain->locked);
    // The row may show a few characters of the key, but not this middle part of
    // "sk-first-deepseek-key-1234".
    EXPECT_EQ(SettingsWindow::text(w.find("pad-provider-detail-deepseek")).find("first-deepseek"), std::string::npos);
    EXPECT_EQ(agentPage->sheet(), nullptr);
}

// Escape in the key sheet's window is Cancel: the sheet goes and no key is stored, wherever the
// keyboard was in it.
TEST(SettingsKeySheet, EscapeClosesTheSheetWithoutStoringTheKey) {
    SettingsWindow w;
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-provider-detail-deepseek"); }));
    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);
    agentPage->openSheet(ProviderID::deepseek);
    ASSERT_TRUE(agentPage->sheet());
    // Puts a full-length draft in place, so a sheet that saved on closing would leave a key behind
    // for the last check to find.
    agentPage->sheet()->setDraft("sk-typed-but-not-saved-1234");
    auto* sheetWindow = dynamic_cast<Gtk::Window*>(agentPage->sheet()->get_root());
    ASSERT_TRUE(sheetWindow);
    // The X id below is read from the window's surface, which is there once the window is mapped.
    ASSERT_TRUE(runUntil([&] { return sheetWindow->get_mapped(); }));
    const unsigned long xid = gdk_x11_surface_get_xid(sheetWindow->get_surface()->gobj());
    // Another test's window may take the display's focus at any time; an Escape that went
    // elsewhere never reached the sheet, so it is pressed again.
    auto sent = test::KeysSent::focusLeft;
    for (int attempt = 0; attempt < 20 && sent == test::KeysSent::focusLeft; ++attempt)
        sent = test::sendKeysToWindow(xid, {"key", "--clearmodifiers", "Escape"});
    ASSERT_EQ(sent, test::KeysSent::whole) << "the Escape key went to another window each time";
    ASSERT_TRUE(runUntil([&] { return agentPage->sheet() == nullptr; }));
    EXPECT_FALSE(w.settings->apiKey(ProviderID::deepseek));
}

TEST(SettingsKeySheet, TrimsChecksStoresAndKeepsTheOldKeyWhenTheStoreRefuses) {
    SettingsWindow w;
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-picker-default-model"); }));
    // With no key there is no model to choose from, so the picker is disabled. It becomes usable
    // after the first key is saved.
    EXPECT_FALSE(w.get<Gtk::MenuButton>("pad-picker-default-model").get_sensitive());
    EXPECT_EQ(SettingsWindow::text(w.find("pad-provider-detail-deepseek")), "No key yet");

    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);
    agentPage->openSheet(ProviderID::deepseek);
    ASSERT_TRUE(agentPage->sheet());
    PadKeySheet& sheet = *agentPage->sheet();
    EXPECT_TRUE(sheet.entryMode());
    // Pasting trims both ends, the line break included, so the stored key is exactly the one
    // between the blanks.
    sheet.paste("  sk-first-deepseek-key-1234 \n");
    EXPECT_EQ(sheet.draft(), "sk-first-deepseek-key-1234");
    sheet.save();
    EXPECT_EQ(w.settings->apiKey(ProviderID::deepseek), "sk-first-deepseek-key-1234");
    // A first key makes its provider the current one.
    EXPECT_EQ(w.settings->provider(), ProviderID::deepseek);
    // A successful save closes the sheet, so `sheet` must not be used after this point. The row is
    // awaited too, as it changes on its own.
    ASSERT_TRUE(runUntil([&] { return !agentPage->sheet() && SettingsWindow::text(w.find("pad-provider-detail-deepseek")) != "No key yet"; }));
    auto detail = SettingsWindow::text(w.find("pad-provider-detail-deepseek"));
    EXPECT_EQ(detail.find("sk-first-deepseek-key-1234"), std::string::npos) << detail;
    EXPECT_TRUE(w.get<Gtk::MenuButton>("pad-picker-default-model").get_sensitive());

    agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    agentPage->openSheet(ProviderID::deepseek);
    PadKeySheet& saved = *agentPage->sheet();
    // With a key stored, the sheet opens on the masked key and not on the entry field. `replace`
    // switches it to entry, and only then does a draft make sense.
    EXPECT_FALSE(saved.entryMode());
    EXPECT_EQ(SettingsWindow::text(SettingsWindow::find(saved, "pad-key-masked")).find("first-deepseek"), std::string::npos);
    saved.replace();
    // Refuses from here on, after the first key went in, so there is an old key that the failed
    // save could damage.
    w.keychain->refuse = true;
    saved.setDraft("sk-second-deepseek-key-5678");
    saved.save();
    EXPECT_EQ(w.settings->apiKey(ProviderID::deepseek), "sk-first-deepseek-key-1234");
    EXPECT_FALSE(saved.failure().empty());
    // The message may explain the failure but must not repeat the key that was typed.
    EXPECT_EQ(saved.failure().find("sk-second"), std::string::npos);
    EXPECT_TRUE(SettingsWindow::find(saved, "pad-key-failure"));
    EXPECT_TRUE(agentPage->sheet());

    // Too short a draft cannot be saved.
    saved.setDraft("short");
    // Five characters are too few, so the button is disabled and the draft is not even tried.
    EXPECT_FALSE(SettingsWindow::find(saved, "pad-key-save")->get_sensitive());
}

// Paste reads the clipboard, whose owner may answer long after: a sheet closed first takes the
// read with it (cancelled, and its answer goes nowhere); a clipboard that answers pastes.
TEST(SettingsKeySheet, APasteAnsweredAfterTheSheetClosedIsCancelledAndGoesNowhere) {
    SettingsWindow w;
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-provider-detail-deepseek"); }));
    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);
    struct Case {
        const char* what;
        bool closeFirst;
    };
    // Both cases run in the same window, one after the other, so each has to leave the sheet
    // closed and the clipboard empty for the next.
    for (const auto& c : std::vector<Case>{{"answered after the sheet closed", true}, {"answered while it shows", false}}) {
        SCOPED_TRACE(c.what);
        agentPage->openSheet(ProviderID::deepseek);
        ASSERT_TRUE(agentPage->sheet());
        PadKeySheet& sheet = *agentPage->sheet();
        // The reference from g_object_new stays with the test. The clipboard takes its own, so the
        // fields remain readable after the sheet is gone.
        auto* late = reinterpret_cast<LateText*>(g_object_new(late_text_get_type(), nullptr));
        gdk_clipboard_set_content(gtk_widget_get_clipboard(GTK_WIDGET(sheet.gobj())), GDK_CONTENT_PROVIDER(late));
        auto* paste = SettingsWindow::find(sheet, "pad-key-paste");
        ASSERT_TRUE(paste);
        g_signal_emit_by_name(paste->gobj(), "clicked");
        // Closing or answering before the request has arrived would test nothing, since answerLate
        // does nothing without a transfer.
        ASSERT_TRUE(runUntil([&] { return late->transfer != nullptr; })) << "the clipboard was never asked";
        if (c.closeFirst) {
            g_signal_emit_by_name(SettingsWindow::find(sheet, "pad-key-cancel")->gobj(), "clicked");
            ASSERT_TRUE(runUntil([&] { return agentPage->sheet() == nullptr; }));
            // A read started without a cancellable could not be stopped by the sheet, so that is
            // told apart from one that was merely not cancelled.
            ASSERT_TRUE(late->cancellable) << "the read cannot be cancelled";
            EXPECT_TRUE(g_cancellable_is_cancelled(late->cancellable)) << "the read outlived its sheet";
            GTask* transfer = late->transfer;
            // answerLate gives up the provider's reference once the write ends, so the test holds
            // its own to be able to ask whether the task has completed.
            g_object_ref(transfer);
            answerLate(late, "sk-late-deepseek-key-1234");
            // The transfer ends, and every turn it queued runs.
            EXPECT_TRUE(runUntil([&] { return g_task_get_completed(transfer); }));
            g_object_unref(transfer);
            // Runs the turns still queued, without blocking, until none is ready, so that a late
            // answer gets its chance to do harm before the check. The limit of 1000 ends the loop
            // even if some source is ready each time.
            for (int turn = 0; turn < 1000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
            }
            EXPECT_FALSE(w.settings->apiKey(ProviderID::deepseek));
        } else {
            answerLate(late, "  sk-late-deepseek-key-1234 \n");
            // The same path with the sheet still open: the answer lands in the draft with its
            // blanks and line break trimmed.
            EXPECT_TRUE(runUntil([&] { return sheet.draft() == "sk-late-deepseek-key-1234"; })) << sheet.draft();
            agentPage->closeSheet();
        }
        // Makes the clipboard let go of the provider, so the last reference is the test's own and
        // the next case starts without old content.
        gdk_clipboard_set_content(gtk_widget_get_clipboard(GTK_WIDGET(w.window->gobj())), nullptr);
        g_object_unref(late);
    }
}

// The removal question belongs to its sheet: a sheet closed while it asks (Escape, a search that
// rebuilds the page) takes the question along, and the key stays.
TEST(SettingsKeySheet, ASheetThatClosesWhileItAsksToRemoveTheKeyTakesTheQuestionAlong) {
    SettingsWindow w;
    ASSERT_TRUE(w.settings->setAPIKey("sk-kept-deepseek-key-1234", ProviderID::deepseek));
    w.page->open(MobilePadSettingsSection::agent);
    ASSERT_TRUE(runUntil([&] { return w.find("pad-provider-detail-deepseek"); }));
    auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
    ASSERT_TRUE(agentPage);
    // Counted before the sheet opens, so dialogs left by other tests do not disturb the
    // comparison.
    const int before = messageDialogs();
    agentPage->openSheet(ProviderID::deepseek);
    ASSERT_TRUE(agentPage->sheet());
    auto* remove = SettingsWindow::find(*agentPage->sheet(), "pad-key-remove");
    ASSERT_TRUE(remove);
    g_signal_emit_by_name(remove->gobj(), "clicked");
    ASSERT_EQ(messageDialogs(), before + 1);
    agentPage->closeSheet();
    // Checked directly after closing, without a wait: the question has to be gone by the time
    // closeSheet returns.
    EXPECT_EQ(messageDialogs(), before) << "the question outlived its sheet";
    EXPECT_EQ(w.settings->apiKey(ProviderID::deepseek), "sk-kept-deepseek-key-1234");
}

// Where a key is kept, as the page and the key sheet say it: the keyring, or with the in-memory
// keys this run alone.
TEST(SettingsKeySheet, SaysWhereTheKeyIsKept) {
    struct Case {
        // `footer` and `about` may stand anywhere in their page's text, `row` is how the
        // provider's detail ends, and `sheet` is how the line in the key sheet begins.
        const char* what;
        bool memoryKeys, noKeyring;
        std::string footer, row, sheet, about;
    };
    for (const auto& c : std::vector<Case>{
             {"in the keyring", false, false, "Keys are stored in the keyring and sent only to their provider.", " \u00B7 in the keyring",
              "Stays in the keyring. Sent only to ", "Keys stay in the keyring."},
             {"in memory", true, false, "Keys are kept for this run only and sent only to their provider.", " \u00B7 for this run only",
              "Kept for this run only: Morvane forgets it when it quits. Sent only to ", "Keys are kept for this run only."},
             {"no keyring", false, true,
              "No keyring runs in this session, so keys are kept for this run only and sent only to their provider.",
              " \u00B7 for this run only",
              "No keyring runs in this session, so it is kept for this run only: Morvane forgets it when it quits. Sent only to ",
              "No keyring runs in this session, so keys are kept for this run only."},
         }) {
        SCOPED_TRACE(c.what);
        // A new window for each case, since where keys are kept is settled when the settings are
        // built.
        SettingsWindow w({}, c.memoryKeys, c.noKeyring);
        // Has to succeed in the third case too, although the keyring then fails every call: the
        // settings fall back to keeping the key for this run.
        ASSERT_TRUE(w.settings->setAPIKey("sk-kept-deepseek-key-1234", ProviderID::deepseek).has_value());
        w.page->open(MobilePadSettingsSection::agent);
        ASSERT_TRUE(runUntil([&] { return w.find("pad-provider-detail-deepseek"); }));
        const std::string shown = SettingsWindow::allText(*w.window);
        EXPECT_NE(shown.find(c.footer), std::string::npos) << shown;
        const std::string row = SettingsWindow::text(w.find("pad-provider-detail-deepseek"));
        // Only the end is compared, because the detail begins with the masked key.
        EXPECT_TRUE(row.ends_with(c.row)) << row;
        auto* agentPage = dynamic_cast<PadAgentSettingsPage*>(w.page->content());
        ASSERT_TRUE(agentPage);
        agentPage->openSheet(ProviderID::deepseek);
        ASSERT_TRUE(agentPage->sheet());
        // Only the start is compared, as the provider's name follows "Sent only to ".
        EXPECT_TRUE(SettingsWindow::text(SettingsWindow::find(*agentPage->sheet(), "pad-key-sheet-stays")).starts_with(c.sheet));
        agentPage->closeSheet();
        w.page->open(MobilePadSettingsSection::about);
        ASSERT_TRUE(runUntil([&] { return dynamic_cast<PadAboutSettings*>(w.page->content()); }));
        const std::string about = SettingsWindow::allText(*w.page->content());
        EXPECT_NE(about.find(c.about), std::string::npos) << about;
    }
}

TEST(SettingsShortcutsInTheMenu, TheMenuKeysFollowTheUsersChords) {
    auto key = [](const std::vector<MacAppDelegate::MenuItem>& items, const std::string& action) {
        for (const auto& item : items)
            if (item.action == action) return MobileShortcuts::Chord{item.key, item.modifiers}.label();
        return std::string("<none>");
    };
    auto builtIn = MacAppDelegate::menuItems();
    EXPECT_EQ(key(builtIn, "newTab"), "\u2318T");
    EXPECT_EQ(key(builtIn, "toggleAgent"), "\u2318E");
    auto moved = MacAppDelegate::menuItems(false, MobileShortcuts::assign({"e", 1}, MobileShortcuts::Action::newTab, {}));
    EXPECT_EQ(key(moved, "newTab"), "\u2318E");
    // The chord's old owner lets go of it.
    EXPECT_EQ(key(moved, "toggleAgent"), "");
    // An action without a key gives an empty list, not a list holding one empty string.
    EXPECT_EQ(MacMenuChords::accelerators("toggleAgent", "", 0), std::vector<std::string>{});
}
