/*
 * Drives MacAgentChats against a chat store in a temporary folder and an observable set of tabs
 * that stands for the browser. Assigning new tabs wakes the selection watch, which does its work
 * in idle tasks of the GLib main loop, so a test has to call settle before it reads the chat shown
 * or the tabs offered. The tests follow the tab map on disk, the choice of chat for a selected
 * tab, and screenshots that arrive before their step. The last test measures pictures and needs
 * none of this.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glibmm/main.h>

#include "MorvaneCore/Chats/MacChatTabMap.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/MacAgentChats.h"
#include "MorvaneKit/Platform/PictureSize.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {
using Session = MacAgentChats::Session;
// One fixed time, used for the saved chats and handed out by the now hook.
const Date t0 = sys_days{2025y / 3 / 4} + 9h;

// The watch observes the whole MacTabs value, so a test changes tabs by assigning a new one.
class FakeBrowser : public Observable {
public:
    Observed<MacTabs> tabs{this};
};

MacTab tab(std::string url = "https://a.test/") { return MacTab{UUID::random(), std::move(url), "", std::nullopt}; }

// The surroundings of one test. The hooks read running and withFiles when they are called, so a
// test can change these sets after open. They also capture this, so the Desk must stay where it is
// for as long as chats lives.
struct Desk {
    fs::path data;
    FakeBrowser browser;
    std::set<UUID> running, withFiles;
    std::vector<std::optional<UUID>> offered;  // every tab handed to the task pages
    std::vector<UUID> restored;
    std::unique_ptr<MacAgentChats> chats;

    Desk() {
        // mkdtemp writes the final name over the X characters, so it needs a writable string of
        // its own and not a temporary path.
        std::string pattern = (fs::temp_directory_path() / "morvane-desk-XXXXXX").string();
        data = ::mkdtemp(pattern.data());
    }
    ~Desk() {
        // Destroyed before its folder is removed, and while the members that its hooks reach still
        // exist.
        chats.reset();
        fs::remove_all(data);
    }
    MacChatStore store() const { return MacChatStore(data); }
    // Tabs, saved chats and the map file must be in place before this call, because start reads
    // them. A second call would replace chats and leave earlier references dangling.
    MacAgentChats& open() {
        MacAgentChats::Hooks hooks;
        hooks.tabs = [this]() -> const MacTabs& { return browser.tabs.get(); };
        hooks.isRunning = [this](UUID c) { return running.contains(c); };
        hooks.hasPendingFiles = [this](UUID c) { return withFiles.contains(c); };
        // Records the tab and answers false, which leaves the choice of chat to MacAgentChats.
        hooks.showTaskChat = [this](std::optional<UUID> t) {
            offered.push_back(t);
            return false;
        };
        hooks.restoreChatFiles = [this](UUID c) { restored.push_back(c); };
        hooks.now = [] { return t0; };
        chats = std::make_unique<MacAgentChats>(store(), hooks);
        chats->start();
        return *chats;
    }
    // Writes straight to the store, so it has to come before open for start to find the chat. The
    // single turn keeps the chat from counting as empty, since empty chats may be thrown away when
    // another is shown.
    UUID savedChat(std::string title) const {
        Session s = Session::created(UUID::random(), std::move(title), t0);
        s.turns.push_back(Session::Turn::started("hi", std::nullopt, std::nullopt, t0));
        store().save(s);
        return s.id;
    }
    void select(UUID id) {
        // Works on a copy and assigns it once, so observers see one finished change.
        MacTabs next = browser.tabs.peek();
        next.select(id);
        browser.tabs = next;
    }
    // Lets every pending idle task of the selection watch run.
    void settle() {
        bool done = false;
        // A low-priority idle runs only when no idle of higher priority is ready, so once done is
        // set the watch's own tasks have had their turn.
        Glib::signal_idle().connect_once([&] { done = true; }, Glib::PRIORITY_LOW);
        ASSERT_TRUE(test::runUntil([&] { return done; }));
    }
    // The text "(none)" lets a test tell a missing map from one that was written empty.
    std::string mapFile() const { return readFile(data / "morvane-chats" / "tabs.json").value_or("(none)"); }
};
}  // namespace

TEST(AgentChats, BindsTabsAndWritesTheMapOnlyWhenItChanges) {
    Desk desk;
    MacTab a = tab(), b = tab();
    desk.browser.tabs = MacTabs({}, {a, b}, std::nullopt);
    auto& chats = desk.open();
    EXPECT_TRUE(chats.tabChats.empty());
    EXPECT_EQ(desk.mapFile(), "(none)");  // first launch: nothing until the first binding
    UUID c1 = UUID::random(), c2 = UUID::random();
    chats.bind(a.id, c1);
    EXPECT_EQ(MacChatTabMap::decode(desk.mapFile())->sessions, (std::map<UUID, UUID>{{a.id, c1}}));
    // With the file deleted, repeating the same binding would bring it back if bind wrote every
    // time; it stays missing.
    fs::remove(desk.data / "morvane-chats" / "tabs.json");
    chats.bind(a.id, c1);
    EXPECT_EQ(desk.mapFile(), "(none)");
    // The map is written whole from memory, so the entry for the first tab returns although its
    // file was deleted.
    chats.bind(b.id, c2);
    EXPECT_EQ(MacChatTabMap::decode(desk.mapFile())->sessions, (std::map<UUID, UUID>{{a.id, c1}, {b.id, c2}}));

    // A closed tab's entry goes at the next save; a favourite's stays.
    MacTab fav = tab();
    desk.browser.tabs = MacTabs({fav}, {b}, std::nullopt);
    chats.bind(fav.id, c1);
    EXPECT_EQ(chats.tabChats, (std::map<UUID, UUID>{{b.id, c2}, {fav.id, c1}}));
    EXPECT_EQ(MacChatTabMap::decode(desk.mapFile())->sessions, chats.tabChats);
    // Reads the file with a separate JSON parser. The sessions are stored as one list in which two
    // bindings take four items, and any failed assert makes the exit status nonzero.
    auto python = std::system(("/usr/bin/python3 -c 'import json,sys; m = json.load(open(sys.argv[1])); "
                               "assert m[\"panels\"] == [] and len(m[\"sessions\"]) == 4' " +
                               (desk.data / "morvane-chats" / "tabs.json").string())
                                  .c_str());
    EXPECT_EQ(python, 0);
}

TEST(AgentChats, StartShowsTheSelectedTabsChatAndSetsAsideABadMap) {
    Desk desk;
    MacTab a = tab(), b = tab();
    UUID chat = desk.savedChat("Trip");
    desk.browser.tabs = MacTabs({}, {a, b}, a.id);
    // Saved before open, so that start already finds the selected tab bound to this chat.
    ASSERT_TRUE((MacChatTabMap{{{a.id, chat}}, {}}.save(desk.data / "morvane-chats")));
    auto& chats = desk.open();
    EXPECT_EQ(chats.displayedID.peek(), chat);
    EXPECT_EQ(chats.sessions.peek().size(), 1u);  // the starting chat is gone
    EXPECT_EQ(desk.restored, std::vector<UUID>{chat});
    EXPECT_EQ(chats.shownTab, a.id);
    EXPECT_EQ(desk.offered, std::vector<std::optional<UUID>>{a.id});

    Desk other;
    other.browser.tabs = MacTabs({}, {a}, a.id);
    fs::create_directories(other.data / "morvane-chats");
    // Valid JSON, but the lone item cannot be decoded as a binding. The file is set aside under
    // another name and the chats start with an empty map.
    std::ofstream(other.data / "morvane-chats" / "tabs.json") << R"({"sessions":["x"],"panels":[]})";
    auto& fresh = other.open();
    EXPECT_TRUE(fresh.tabChats.empty());
    EXPECT_EQ(fresh.sessions.peek().size(), 1u);
    EXPECT_TRUE(fs::exists(other.data / "morvane-chats" / "tabs.json.unreadable"));
    // The next binding writes a readable map under the usual name again.
    fresh.bind(a.id, fresh.displayedID.peek());
    EXPECT_TRUE(MacChatTabMap::decode(other.mapFile()));
}

TEST(AgentChats, SelectingATabShowsItsChatOrDecidesWhetherTheShownOneStays) {
    Desk desk;
    MacTab bound = tab(), unbound = tab(), stale = tab(), other = tab();
    UUID chat = desk.savedChat("Bound");
    UUID fileChat = desk.savedChat("Files");
    // The address carries the id of the owning chat first, then another id. The first one is
    // enough to lead from the tab to fileChat without an entry in the map.
    MacTab fileTab = tab("morvane://made-file/" + fileChat.string() + "/" + UUID::random().string());
    desk.browser.tabs = MacTabs({}, {bound, unbound, stale, other, fileTab}, other.id);
    // The stale tab is bound to a random id for which no chat was saved.
    ASSERT_TRUE((MacChatTabMap{{{bound.id, chat}, {stale.id, UUID::random()}}, {}}.save(desk.data / "morvane-chats")));
    auto& chats = desk.open();
    UUID starting = chats.displayedID.peek();

    // An empty, idle, unbound chat stays for an unbound tab, and for a stale binding.
    desk.select(unbound.id);
    desk.settle();
    EXPECT_EQ(chats.displayedID.peek(), starting);
    desk.select(stale.id);
    desk.settle();
    EXPECT_EQ(chats.displayedID.peek(), starting);
    // The binding stays in the map even though its chat was not found.
    EXPECT_TRUE(chats.tabChats.contains(stale.id));

    // A bound tab shows its chat; the empty chat shown before goes unless files wait in it.
    desk.withFiles.insert(starting);
    desk.select(bound.id);
    desk.settle();
    EXPECT_EQ(chats.displayedID.peek(), chat);
    EXPECT_TRUE(chats.sessions.peek().contains(starting));
    EXPECT_EQ(desk.restored.back(), chat);

    // From a chat with turns, an unbound tab gets a fresh chat.
    desk.select(unbound.id);
    desk.settle();
    UUID fresh = chats.displayedID.peek();
    EXPECT_NE(fresh, chat);
    EXPECT_TRUE(chats.sessions.peek().at(fresh).turns.empty());

    // A running chat, or one bound to a tab, also makes way for a fresh chat.
    desk.running.insert(fresh);
    desk.select(other.id);
    desk.settle();
    UUID second = chats.displayedID.peek();
    EXPECT_NE(second, fresh);
    EXPECT_TRUE(chats.sessions.peek().contains(fresh));  // running: kept
    // The binding gives this chat to the other tab, so it cannot stay on show for the unbound tab
    // selected next, although it is empty and idle.
    chats.bind(other.id, second);
    desk.select(unbound.id);
    desk.settle();
    EXPECT_NE(chats.displayedID.peek(), second);

    // A file tab shows the chat that owns the file and gets bound to it.
    UUID shownBefore = chats.displayedID.peek();
    desk.select(fileTab.id);
    desk.settle();
    EXPECT_EQ(chats.displayedID.peek(), fileChat);
    // The map had no entry for this tab, so the binding was made by showing it.
    EXPECT_EQ(chats.tabChats.at(fileTab.id), fileChat);
    EXPECT_FALSE(chats.sessions.peek().contains(shownBefore));  // empty, idle and nobody's
}

TEST(AgentChats, TheSelectionWatchSeesOnlyTheLatestSelection) {
    Desk desk;
    MacTab a = tab(), b = tab(), c = tab();
    desk.browser.tabs = MacTabs({}, {a, b, c}, a.id);
    auto& chats = desk.open();
    // start has already offered the first tab; clearing leaves only what the watch adds.
    desk.offered.clear();
    MacTabs renamed = desk.browser.tabs.peek();
    // Renaming assigns a new tabs value with the same selection, so the watch has to compare the
    // selected ids and not merely react to the change.
    renamed.update(b.id, std::nullopt, "Renamed");
    desk.browser.tabs = renamed;
    desk.settle();
    EXPECT_TRUE(desk.offered.empty());  // the selection stayed
    desk.select(b.id);
    // Both selections happen before the main loop runs again. The idle task reads the tabs only
    // then, so b is never offered.
    desk.select(c.id);
    desk.settle();
    EXPECT_EQ(desk.offered, std::vector<std::optional<UUID>>{c.id});
    EXPECT_EQ(chats.shownTab, c.id);
    desk.browser.tabs = MacTabs({}, {}, std::nullopt);
    desk.settle();
    // Losing the last tab counts as a change of selection too, and is offered as no tab.
    EXPECT_EQ(desk.offered.back(), std::nullopt);
    // Still armed after each change.
    desk.browser.tabs = MacTabs({}, {a, b, c}, a.id);
    desk.settle();
    EXPECT_EQ(desk.offered.back(), a.id);
}

TEST(AgentChats, KeepsScreenshotsAndPlacesThoseThatCameEarly) {
    Desk desk;
    desk.browser.tabs = MacTabs({}, {tab()}, std::nullopt);
    auto& chats = desk.open();
    UUID chat = chats.displayedID.peek(), other = UUID::random();
    // The same bytes kept twice get two names, so one shot never overwrites another.
    auto first = chats.keepShot("jpeg bytes", chat), second = chats.keepShot("jpeg bytes", chat);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    fs::path shots = desk.data / "morvane-chats" / chat.string() / "shots";
    EXPECT_EQ(readFile(shots / *first).value_or(""), "jpeg bytes");
    // The name is a UUID, 36 characters long, followed by the extension.
    EXPECT_TRUE(UUID::fromString(first->substr(0, 36)) && first->ends_with(".jpg"));

    chats.update(chat, [](Session& s) { s.turns.push_back(Session::Turn::started("look", std::nullopt, std::nullopt, t0)); });
    MacChatShot placeholder{std::nullopt, 1280, 800, "a.test", "A", std::nullopt};
    MacChatShot done{first, 1280, 720, "a.test", "A", std::nullopt};
    // No turn holds step s1 yet, so the shot has to wait in pendingShots.
    chats.shot(placeholder, "s1", chat);
    chats.shot(MacChatShot{std::nullopt, 1, 1, {}, {}, {}}, "x1", other);
    chats.shot(done, "s1", chat);
    // Three shots came in but two wait: the finished one for s1 replaced the placeholder of the
    // same step and chat, and x1 belongs to the other chat.
    ASSERT_EQ(chats.pendingShots.size(), 2u);
    chats.updateLast(chat, [](Session::Turn& t) { t.toolStarted("s1", "screenshot", JSONValue::object({}), "Shot", "camera", "", t0, {}); });
    // Placing works by step id, so it can succeed only now that toolStarted has put s1 into the
    // timeline.
    chats.placePendingShots(chat);
    ASSERT_EQ(chats.pendingShots.size(), 1u);
    EXPECT_EQ(chats.pendingShots[0].chat, other);
    const auto& step = chats.sessions.peek().at(chat).turns.back().timeline.back();
    EXPECT_EQ(step.shot, done);
    // The picture is already on disk, but a step that has not ended still counts as taking. Once
    // toolEnded has run the case is shown, and after the file is deleted it is notKept, since the
    // disk is looked at on each call.
    EXPECT_EQ(chats.shotCase(step, chat), MobileAgentShots::Case::taking);
    chats.updateLast(chat, [](Session::Turn& t) { t.toolEnded("s1", false, std::nullopt, "[screenshot]"); });
    // Fetched again after the update, because the earlier reference was taken from the sessions as
    // they were before it.
    const auto& ended = chats.sessions.peek().at(chat).turns.back().timeline.back();
    EXPECT_EQ(chats.shotCase(ended, chat), MobileAgentShots::Case::shown);
    fs::remove(shots / *first);
    EXPECT_EQ(chats.shotCase(ended, chat), MobileAgentShots::Case::notKept);

    // A name from a chat file never reaches outside the chat's shots folder.
    std::ofstream(desk.data / "morvane-chats" / chat.string() / "outside.jpg") << "x";
    auto escaped = ended;
    // Joined to the shots folder, this name would lead to the file written just above. That file
    // exists, so the result must come from refusing the name and not from a missing picture.
    escaped.shot->file = "../outside.jpg";
    EXPECT_EQ(chats.shotCase(escaped, chat), MobileAgentShots::Case::notKept);
    EXPECT_FALSE(chats.shotPath(chat, ".."));

    // Once attached, a shot goes no further; a step that never comes keeps its entry pending.
    chats.shot(done, "s1", chat);
    // The one entry left is x1 of the other chat.
    EXPECT_EQ(chats.pendingShots.size(), 1u);
    desk.store().save(chats.sessions.peek().at(chat));
    // Deleting a chat takes its folder along, shots included.
    desk.store().deleteChat(chat);
    EXPECT_FALSE(fs::exists(shots));
}

TEST(AgentChats, MeasuresPicturesWithGdkPixbuf) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1280, 800);
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize size = 0;
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "70", nullptr));
    // Copied with its length, because JPEG data contains zero bytes, and before the buffer is
    // freed.
    std::string jpeg(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    EXPECT_EQ(pictureSize(jpeg), (PixelSize{1280, 800}));
    EXPECT_FALSE(pictureSize(jpeg.substr(0, 40)));  // cut before its size
    EXPECT_FALSE(pictureSize("not a picture"));
    EXPECT_FALSE(pictureSize(""));
    // A picture's declared size is read, never the picture decoded at it: a PNG of 16000 by 16000
    // with no pixels after its header, and a few bytes of SVG asking for 20000 by 20000.
    auto crc = [](std::string_view bytes) {
        std::uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            // The CRC-32 that PNG uses, one bit at a time. 0u - (c & 1u) is all ones when the low
            // bit is set and zero otherwise, so the polynomial is mixed in only for a set bit.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG stores numbers with the high byte first: 16000 is 0x3E80 and becomes the bytes 00 00 3E
    // 80.
    auto be = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The explicit length 5 keeps the zero bytes, at which a plain literal would end. Width,
    // height and these five bytes make the 13 announced in front of the chunk; the checksum covers
    // the four letters as well.
    const std::string ihdr = "IHDR" + be(16000) + be(16000) + std::string("\x08\x06\x00\x00\x00", 5);
    // The header, and the start of the first data chunk, which is where a reader learns the size.
    const std::string idat = "IDAT" + std::string("\x78\x9c", 2);
    // The data chunk announces 65536 bytes but only two follow, so a reader that waited for the
    // pixels could not give an answer.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(crc(ihdr)) + be(65536) + idat;
    EXPECT_EQ(pictureSize(png), (PixelSize{16000, 16000}));
    EXPECT_EQ(pictureSize(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000"><rect width="20000" height="20000"/></svg>)"),
              (PixelSize{20000, 20000}));
}
