/*
 * Checks how chats are kept on disk: one JSON file per chat, named by its id, beside a folder for
 * its screenshots and files. Each test makes a temporary data folder, opens a store on it, and
 * compares what the store reports with the files themselves. Some files are written past the
 * store, to see what it does with names and contents it didn't make. The file form is compared
 * byte for byte and then read by Python, so a change in how chats are written shows up here first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

#include "MorvaneCore/Chats/MacChatStore.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Providers/JSONValue.h"

using namespace morvane;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {
using Session = MacChatSession<JSONValue>;
using Turn = Session::Turn;
// A whole second, 09:26:00, so that the times in the expected text can be worked out by adding to
// it.
const Date t0 = sys_days{2025y / 3 / 4} + 9h + 26min;
const UUID chatID = *UUID::fromString("3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");

struct DataFolder {
    fs::path path;
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "morvane-chats-XXXXXX").string();
        // mkdtemp writes the chosen name into the string, so the pattern can't be const.
        path = ::mkdtemp(pattern.data());
    }
    ~DataFolder() { fs::remove_all(path); }
    fs::path chats() const { return path / "morvane-chats"; }
    // Writes round the store, creating the folder first because the store makes it only once there
    // is a chat to save.
    void put(const std::string& name, const std::string& bytes) const {
        fs::create_directories(chats());
        std::ofstream(chats() / name, std::ios::binary) << bytes;
    }
    // The placeholder makes an absent file show up as a readable mismatch and not as an exception.
    std::string contents(const std::string& name) const { return readFile(chats() / name).value_or("(missing)"); }
};

// A chat with a single turn that is still running, created at t0. The turn is needed: a chat
// without turns is not written.
Session chat(UUID id, Date updated, std::string title = "Trip") {
    Session s = Session::created(id, std::move(title), t0, updated);
    s.turns.push_back(Turn::started("Find flights", std::nullopt, std::nullopt, t0));
    return s;
}

// Runs a command and returns its output, error output included, followed by its exit code. One
// comparison then covers both, and on failure the message shows what went wrong.
std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1; echo \"exit $?\"").c_str(), "r");
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) ::pclose(pipe);
    return out;
}
}  // namespace

TEST(ChatStore, WritesEachChatAsTheFileFormGivesAndPythonReadsIt) {
    DataFolder data;
    MacChatStore store(data.path);
    EXPECT_EQ(store.folder(), data.chats());
    // The 400 milliseconds are there to be lost: dates are written in whole seconds, so the file
    // says 09:27:30.
    Session s = chat(chatID, t0 + 90s + 400ms);
    // These two become one chip in the file, of kind "tab", with the short text as its title and
    // the context as its body.
    s.turns[0].tabChip = "Docs \u00b7 docs.test";
    s.turns[0].tabContext = "Current tab: \"Docs\" https://docs.test/a";
    // The whole number 3.0 must be written as 3, while 0.5 keeps its fraction.
    s.turns[0].toolStarted("t1", "navigate", JSONValue::object({{"url", "https://a.test/b"}, {"n", 3.0}, {"x", 0.5}}), "Opening", "globe", "",
                           t0, {});
    // New entries get ids of their own, which would differ on every run, so they are replaced
    // before the text is compared.
    s.turns[0].timeline[0].id = chatID;
    s.turns[0].id = chatID;
    s.messages = {JSONValue::object({{"role", "user"}, {"content", "caf\u00e9 / 1"}})};
    s.profileID = chatID;
    store.save(s);
    EXPECT_EQ(data.contents(chatID.string() + ".json"),
              R"({"createdAt":"2025-03-04T09:26:00Z","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B",)"
              R"("messages":[{"content":"caf)" "\u00e9" R"( \/ 1","role":"user"}],"profileID":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","provider":"",)"
              R"("title":"Trip","turns":[{"answer":"","chips":[{"body":"Current tab: \"Docs\" https:\/\/docs.test\/a",)"
              R"("id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","subtitle":"","title":"Docs )" "\u00b7" R"( docs.test"}],)"
              R"("id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","outcome":{"running":{}},"startedAt":"2025-03-04T09:26:00Z","steers":[],)"
              R"("timeline":[{"detail":"","icon":"globe","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","input":{"n":3,"url":"https:\/\/a.test\/b","x":0.5},)"
              R"("kind":"tool","name":"navigate","phase":"running","startedAt":"2025-03-04T09:26:00Z","text":"","title":"Opening","toolID":"t1"}],)"
              R"("userText":"Find flights"}],"updatedAt":"2025-03-04T09:27:30Z"})");

    // Fills the fields the first chat leaves unset, among them files, a failure, an end time and a
    // loop mark, so their form is checked by the script and by loading.
    Session second = chat(UUID::random(), t0);
    second.isTask = true;
    second.cli = "claudeCode";
    second.turns[0].files = std::vector<MacChatFile>{{UUID::random(), "a.pdf", "pdf", "3 pages", false}};
    second.turns[0].failed("Bad key");
    second.turns[0].finish("Sorry", t0 + 2s, {});
    second.turns[0].loopMark = 12;
    store.save(second);
    // Every key sorted at every level, every date in the one form, and nothing Python refuses.
    auto python = shell("/usr/bin/python3 -c '\n"
                        "import datetime, json, pathlib, re, sys\n"
                        "def pairs(items):\n"
                        "    keys = [k for k, _ in items]\n"
                        "    assert keys == sorted(keys), keys\n"
                        "    for k, v in items:\n"
                        "        if k.endswith(\"At\"):\n"
                        "            assert re.fullmatch(r\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\", v), v\n"
                        "            datetime.datetime.fromisoformat(v.replace(\"Z\", \"+00:00\"))\n"
                        "    return dict(items)\n"
                        "files = sorted(pathlib.Path(sys.argv[1]).glob(\"*.json\"))\n"
                        "for f in files:\n"
                        "    text = f.read_text(\"utf-8\")\n"
                        "    assert \"\\n\" not in text\n"
                        "    chat = json.loads(text, object_pairs_hook=pairs)\n"
                        "    assert f.stem == chat[\"id\"]\n"
                        "print(len(files), \"files\")' " + data.chats().string());
    // The script sees each object's keys in file order, before they become a dict. A failed
    // assertion there prints a traceback and changes the exit code, so this line would differ.
    EXPECT_EQ(python, "2 files\nexit 0\n");

    auto back = store.load<JSONValue>(chatID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->messages, s.messages);
    EXPECT_EQ(back->turns[0].outcome, MacChatOutcome::stopped());  // closed on loading
    // A turn that was still running when saved is given an end on loading. It equals the chat's
    // saved update time, without the 400 milliseconds.
    EXPECT_EQ(back->turns[0].endedAt, t0 + 90s);
    // A turn that had finished comes back just as it was saved.
    EXPECT_EQ(store.load<JSONValue>(second.id)->turns, second.turns);
}

TEST(ChatStore, NeverWritesAChatWithoutTurns) {
    DataFolder data;
    MacChatStore store(data.path);
    Session empty = Session::created(chatID, "New chat", t0);
    store.save(empty);
    // Not even the folder is created for a chat with nothing in it.
    EXPECT_FALSE(fs::exists(data.chats()));
    store.save(chat(chatID, t0));
    std::string before = data.contents(chatID.string() + ".json");
    empty.title = "Renamed";
    // Now the file exists, and saving the empty chat under the same id must neither replace nor
    // rename it.
    store.save(empty);
    EXPECT_EQ(data.contents(chatID.string() + ".json"), before);
}

TEST(ChatStore, ListsReadableChatFilesNewestFirst) {
    DataFolder data;
    MacChatStore store(data.path);
    EXPECT_TRUE(store.list().empty());  // no folder yet
    // Fixed ids, since the two chats with equal dates need an order that is the same on every run.
    auto a = *UUID::fromString("AAAAAAAA-0000-4000-8000-000000000000"), b = *UUID::fromString("BBBBBBBB-0000-4000-8000-000000000000"),
         c = *UUID::fromString("CCCCCCCC-0000-4000-8000-000000000000");
    store.save(chat(b, t0, "B"));
    store.save(chat(a, t0, "A"));
    store.save(chat(c, t0 + 1s, "C"));
    // The next five files must stay out of the list: two have names that aren't ids, one has a
    // capital extension as well as such a name, one has an id but the capital extension, and the
    // last has no date. The dates in 2030 would put any that slipped through at the top.
    data.put("tabs.json", R"({"sessions":[],"panels":[]})");
    data.put("notes.JSON", R"({"id":"DDDDDDDD-0000-4000-8000-000000000000","title":"x","updatedAt":"2030-01-01T00:00:00Z"})");
    data.put("x.json", R"({"id":"DDDDDDDD-0000-4000-8000-000000000000","title":"x","updatedAt":"2030-01-01T00:00:00Z"})");
    data.put("DDDDDDDD-0000-4000-8000-000000000000.JSON", R"({"id":"DDDDDDDD-0000-4000-8000-000000000000","title":"x","updatedAt":"2030-01-01T00:00:00Z"})");
    data.put("EEEEEEEE-0000-4000-8000-000000000000.json", R"({"id":"EEEEEEEE-0000-4000-8000-000000000000","title":"no date"})");
    // A turn that does not read keeps the chat from loading, not from the list.
    data.put("FFFFFFFF-0000-4000-8000-000000000000.json",
             R"({"id":"FFFFFFFF-0000-4000-8000-000000000000","title":"F","updatedAt":"2024-01-01T00:00:00Z","turns":[{"answer":1}]})");
    // A lowercase letter in the file name doesn't keep the chat out, even though the id inside is
    // in capitals.
    data.put("99999999-0000-4000-8000-00000000000a.json", R"({"id":"99999999-0000-4000-8000-00000000000A","title":"G","updatedAt":"2020-01-01T00:00:00Z"})");
    fs::create_directories(data.chats() / a.string() / "shots");
    std::vector<std::string> titles;
    for (const auto& s : store.list()) titles.push_back(s.title);
    // Newest first. A and B share a date and come out as A, B, although B was saved first.
    EXPECT_EQ(titles, (std::vector<std::string>{"C", "A", "B", "F", "G"}));

    auto f = *UUID::fromString("FFFFFFFF-0000-4000-8000-000000000000");
    // Trying to load F also moves its file aside, which is why F is absent from the second list
    // below.
    EXPECT_FALSE(store.load<JSONValue>(f));
    // What was listed changes as the files change.
    store.save(chat(b, t0 + 5s, "B again"));
    titles.clear();
    for (const auto& s : store.list()) titles.push_back(s.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"B again", "C", "A", "G"}));
}

TEST(ChatStore, SetsAsideAFileItCannotReadAndNeverWritesOverIt) {
    DataFolder data;
    MacChatStore store(data.path);
    std::string name = chatID.string() + ".json";
    data.put(name, "{\"id\":\"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B\",\"turns\":[{\"userText\":5}]}");
    // Takes the first name a set-aside file would get, so the store has to find another one and
    // leave this one as it was.
    data.put(name + ".unreadable", "older");
    store.save(chat(UUID::random(), t0, "Other"));
    EXPECT_FALSE(store.load<JSONValue>(chatID));
    EXPECT_FALSE(fs::exists(data.chats() / name));
    EXPECT_EQ(data.contents(name + ".unreadable"), "older");
    EXPECT_EQ(data.contents(name + ".unreadable-2"), "{\"id\":\"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B\",\"turns\":[{\"userText\":5}]}");
    data.put(name, "not json");
    EXPECT_FALSE(store.load<JSONValue>(chatID));
    // Each further failure takes the next free number, so earlier unreadable files are kept.
    EXPECT_EQ(data.contents(name + ".unreadable-3"), "not json");
    // The rest of the store still lists and loads, and the chat can be written again.
    ASSERT_EQ(store.list().size(), 1u);
    EXPECT_TRUE(store.load<JSONValue>(store.list()[0].id));
    // Moving the bad file aside has freed the name, so a new chat with this id can be saved and
    // loaded.
    store.save(chat(chatID, t0, "Fresh"));
    EXPECT_EQ(store.load<JSONValue>(chatID)->title, "Fresh");
    EXPECT_FALSE(store.load<JSONValue>(UUID::random()));  // missing: nothing set aside
    // Two chats and three set-aside files. The failed load of an unknown id added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.chats()), fs::directory_iterator()), 5);
}

TEST(ChatStore, DeletingAChatDeletesItsScreenshots) {
    DataFolder data;
    MacChatStore store(data.path);
    store.save(chat(chatID, t0));
    fs::create_directories(store.chatFolder(chatID) / "shots");
    std::ofstream(store.chatFolder(chatID) / "shots" / "A.jpg") << "jpeg";
    UUID other = UUID::random();
    store.save(chat(other, t0));
    fs::create_directories(store.chatFolder(other) / "shots");
    // The second chat also has a file attached, which decides what happens to its folder: the
    // first chat's folder goes entirely, this one loses its screenshots and keeps the file.
    fs::create_directories(store.chatFolder(other) / "files");
    std::ofstream(store.chatFolder(other) / "files" / "a.pdf") << "pdf";
    store.deleteChat(chatID);
    store.deleteChat(other);
    // Deleting a chat that doesn't exist must pass quietly.
    store.deleteChat(UUID::random());
    EXPECT_FALSE(fs::exists(store.url(chatID)));
    EXPECT_FALSE(fs::exists(store.chatFolder(chatID)));
    EXPECT_FALSE(fs::exists(store.chatFolder(other) / "shots"));
    EXPECT_TRUE(fs::exists(store.chatFolder(other) / "files" / "a.pdf"));
    // The folder that stays behind for the attached file is not taken for a chat.
    EXPECT_TRUE(store.list().empty());
}
