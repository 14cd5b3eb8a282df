/*
 * Checks the inbox of shared links, both as a value in memory and as a JSON file that several
 * processes may change. Saves and takes edit the value; update reads the file, runs a function on
 * the inbox and writes it back only if something changed. The tests fix the exact file text, what
 * survives damaged input, and that neither a failed write nor two writers at once lose links. Some
 * of them fork child processes to get a file size limit or real concurrency.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneKit/Sharing/MobileShareInbox.h"

using namespace morvane;
using Inbox = MobileShareInbox;
using Destination = Inbox::Destination;
using namespace std::chrono_literals;

namespace {

// A whole second, because the file form stores no fractions and a round trip must give an equal
// value.
const Date t0 = *ISO8601::date("2026-04-01T09:30:00Z");

// Only names a folder with a random id and does not create it, so the tests also cover update on a
// folder that is not there. The destructor removes whatever was made.
struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("morvane-inbox-" + UUID::random().string());
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path file() const { return path / "share-inbox.json"; }
};

// Runs `work` in a child process and gives its exit status.
template <class Work>
pid_t spawn(Work&& work) {
    // The parent gets the process id at once and has to pass it to exitStatus. The child leaves
    // through _exit, which runs no destructors or exit handlers; otherwise the child's copy of
    // Folder could delete the files the parent still needs.
    const pid_t pid = ::fork();
    if (pid == 0) _exit(work());
    return pid;
}
int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, so a crash is never taken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(MobileShareInbox, SavesReplaceTheSameLinkInTheSamePlaceAndKeepFifty) {
    Inbox inbox;
    const UUID mac = UUID::random();
    // Link and place together identify an item. The last save matches the first in both, so it
    // replaces it and moves to the end; another place, a trailing slash or different case makes a
    // separate item, which leaves four.
    EXPECT_TRUE(inbox.save("https://a.example/x", " Old ", Destination::tabs, t0));
    EXPECT_TRUE(inbox.save("https://a.example/x", "\n  ", Destination::favorites, t0));
    EXPECT_TRUE(inbox.save("https://a.example/x/", "", mac, t0));
    EXPECT_TRUE(inbox.save("HTTPS://a.example/X", "Case", Destination::tabs, t0));
    EXPECT_TRUE(inbox.save("https://a.example/x", "New", Destination::tabs, t0 + 1s));
    ASSERT_EQ(inbox.items.size(), 4u);
    // A blank title becomes the host of the link.
    EXPECT_EQ(inbox.items[0], (Inbox::Item{"https://a.example/x", "a.example", Destination::favorites, std::nullopt, t0}));
    // An item for a Mac space carries the space's id, with tabs as its destination.
    EXPECT_EQ(inbox.items[1], (Inbox::Item{"https://a.example/x/", "a.example", Destination::tabs, mac, t0}));
    EXPECT_EQ(inbox.items[2].url, "HTTPS://a.example/X");
    EXPECT_EQ(inbox.items[3], (Inbox::Item{"https://a.example/x", "New", Destination::tabs, std::nullopt, t0 + 1s}));

    const Inbox before = inbox;
    // Only http and https links with a host are accepted. A refused save changes nothing, not even
    // the last used place, which is why the whole inbox is compared.
    for (const char* refused : {"file:///tmp/a", "mailto:a@b.example", "about:blank", "http:///nohost", "a.example/x", "not a url"})
        EXPECT_FALSE(inbox.save(refused, "t", mac, t0)) << refused;
    EXPECT_EQ(inbox, before);

    // The 4 items present plus 60 make 64; the oldest 14 are dropped, so number 10 becomes the
    // first.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(inbox.save("https://n.example/" + std::to_string(i), "", Destination::tabs, t0));
    EXPECT_EQ(inbox.items.size(), Inbox::limit);
    EXPECT_EQ(inbox.items.front().url, "https://n.example/10");
    EXPECT_EQ(inbox.items.back().url, "https://n.example/59");

    // Of the numbers 10 to 59, five end in 5: 15, 25, 35, 45 and 55. They leave the inbox and the
    // other 45 stay.
    auto some = inbox.take([](const Inbox::Item& i) { return i.url.ends_with("5"); });
    EXPECT_EQ(some.size(), 5u);
    EXPECT_EQ(inbox.items.size(), 45u);
    EXPECT_TRUE(inbox.take([](const Inbox::Item&) { return false; }).empty());
    EXPECT_EQ(inbox.take().size(), 45u);
    EXPECT_TRUE(inbox.items.empty());
}

TEST(MobileShareInbox, LastPlaceFallsBackToThePhoneDestination) {
    Inbox inbox;
    const UUID mac = UUID::random();
    EXPECT_EQ(inbox.lastPlace(), Inbox::Place(Destination::tabs));
    inbox.save("https://a.example/", "", Destination::favorites, t0);
    // A Mac space counts as the last place only while it is listed here. Saving to it leaves
    // lastDestination alone, so once the list is cleared the favorites come back.
    inbox.macSpaces = {{mac, "Work", "\U0001F4BC", std::nullopt}};
    inbox.save("https://a.example/", "", mac, t0);
    EXPECT_EQ(inbox.lastPlace(), Inbox::Place(mac));
    EXPECT_EQ(inbox.lastDestination, Destination::favorites);
    inbox.macSpaces.clear();
    EXPECT_EQ(inbox.lastPlace(), Inbox::Place(Destination::favorites));
    inbox.save("https://b.example/", "", Destination::tabs, t0);
    // Saving to a place on the phone forgets the last space.
    EXPECT_FALSE(inbox.lastSpaceID);
    EXPECT_EQ(Inbox::label(Destination::favorites), "iPhone Favorites");
}

TEST(MobileShareInbox, FileFormReadsLenientlyAtTheTopAndStrictlyInside) {
    const UUID mac = *UUID::fromString("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    Inbox inbox;
    inbox.save("https://a.example/", "A", mac, t0);
    inbox.macSpaces = {{mac, "Work", "", "briefcase"}};
    // The exact text matters because it is the stored format: sorted keys, UTC dates in whole
    // seconds and upper-case ids.
    EXPECT_EQ(inbox.encode(),
              R"({"items":[{"destination":"tabs","savedAt":"2026-04-01T09:30:00Z","spaceID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","title":"A","url":"https://a.example/"}],)"
              R"("lastDestination":"tabs","lastSpaceID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","macSpaces":[{"emoji":"","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","symbol":"briefcase","title":"Work"}]})");
    auto back = Inbox::read(inbox.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->inbox, inbox);
    // whole tells that nothing had to be dropped while reading.
    EXPECT_TRUE(back->whole);

    // Left open right after the savedAt key, so each use adds its own date and closes the object.
    const std::string item = R"({"url":"https://b.example/","title":"B","destination":"favorites","spaceID":null,"savedAt":)";
    auto offset = Inbox::read(R"({"items":[)" + item + R"("2026-04-01T11:30:00+02:00"}],"lastSpaceID":")" + mac.lowercaseString() + R"("})");
    ASSERT_TRUE(offset);
    EXPECT_TRUE(offset->whole);
    ASSERT_EQ(offset->inbox.items.size(), 1u);
    // 11:30 at +02:00 is 09:30 UTC, the same moment as t0. The lower-case id, the null spaceID and
    // the absent macSpaces are all accepted as whole.
    EXPECT_EQ(offset->inbox.items[0].savedAt, t0);
    EXPECT_EQ(offset->inbox.lastSpaceID, mac);

    struct Case {
        std::string items;
        const char* why;
    };
    // The last two cases repeat a key that item already holds, and the second value, "mac" or "x",
    // is the bad one.
    for (const Case& c : std::vector<Case>{{item + R"("2026-04-01T09:30:00.250Z"})", "a fraction"},
                                           {R"({"url":"https://b.example/","title":"B","destination":"favorites"})", "no date"},
                                           {item + R"("2026-04-01T09:30:00Z","destination":"mac"})", "unknown destination"},
                                           {item + R"("2026-04-01T09:30:00Z","spaceID":"x"})", "bad optional id"}}) {
        auto r = Inbox::read(R"({"items":[)" + item + R"("2026-04-01T09:30:00Z"},)" + c.items +
                             R"(],"lastDestination":"favorites","lastSpaceID":")" + mac.string() + R"(","macSpaces":[{"id":")" + mac.string() +
                             R"(","title":"W","emoji":""}]})");
        ASSERT_TRUE(r) << c.why;
        // A good item stands before the bad one, yet both are gone: the list is read as a unit,
        // while the other top-level keys keep their values.
        EXPECT_TRUE(r->inbox.items.empty()) << c.why;
        EXPECT_FALSE(r->whole);
        EXPECT_EQ(r->inbox.lastDestination, Destination::favorites);
        EXPECT_EQ(r->inbox.lastSpaceID, mac);
        EXPECT_EQ(r->inbox.macSpaces.size(), 1u);
    }
    // Here the bad values are at the top level and inside macSpaces; each falls back to its
    // default, and only whole shows it. A top level that is not an object gives no result at all.
    auto unknown = Inbox::read(R"({"lastDestination":"mac","macSpaces":[{"id":"x","title":"","emoji":""}]})");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->inbox, Inbox{});
    EXPECT_FALSE(unknown->whole);
    EXPECT_FALSE(Inbox::read("[]"));
}

TEST(MobileShareInbox, UpdateWritesOnlyChangesAndKeepsAnUnreadableFileAside) {
    Folder folder;
    auto taken = Inbox::update(folder.path, [](Inbox& inbox) { return inbox.take(); });
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file()));  // nothing changed, nothing written

    auto saved = Inbox::update(folder.path, [](Inbox& inbox) { return inbox.save("https://a.example/", "A", Destination::tabs, t0); });
    EXPECT_EQ(saved, true);
    taken = Inbox::update(folder.path, [](Inbox& inbox) { return inbox.take(); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), 1u);
    // Taking the last item leaves a file with an empty list; the file is not deleted.
    EXPECT_TRUE(Inbox::read(*readFile(folder.file()))->inbox.items.empty());

    // One bad item reads as no items; the next save keeps the file it replaces.
    const std::string damaged = R"({"items":[{"url":"https://keep.example/","title":"K","destination":"tabs","savedAt":"2026-04-01T09:30:00Z"},)"
                                R"({"url":"https://b.example/","title":"B","destination":"tabs","savedAt":"2026-04-01T09:30:00.5Z"}]})";
    // The first item is fine and the second has a fractional second, so the inbox reads as empty.
    // Saving over it directly would destroy the good link, hence the copy kept aside.
    ASSERT_TRUE(writeFileAtomically(folder.file(), damaged));
    EXPECT_EQ(Inbox::update(folder.path, [](Inbox& inbox) { return inbox.items.size(); }), 0u);
    EXPECT_EQ(readFile(folder.file()), damaged);  // only read: left as it is
    EXPECT_EQ(Inbox::update(folder.path, [](Inbox& inbox) { return inbox.save("https://c.example/", "C", Destination::tabs, t0); }), true);
    EXPECT_EQ(readFile(folder.path / "share-inbox.json.unreadable"), damaged);
    EXPECT_EQ(Inbox::read(*readFile(folder.file()))->inbox.items.size(), 1u);

    // A file past the size limit is not read, and the next save keeps it aside too.
    std::string huge = R"({"items":[)" + std::string(Inbox::fileLimit, ' ') + "]}";
    // The padding is spaces inside an empty array, which is valid JSON, so the size alone makes it
    // unreadable.
    ASSERT_TRUE(writeFileAtomically(folder.file(), huge));
    EXPECT_EQ(Inbox::update(folder.path, [](Inbox& inbox) { return inbox.save("https://d.example/", "D", Destination::tabs, t0); }), true);
    // The first name is already taken by the damaged file, so a number is added and neither copy
    // is overwritten.
    EXPECT_EQ(readFile(folder.path / "share-inbox.json.unreadable-2"), huge);
    EXPECT_EQ(Inbox::read(*readFile(folder.file()))->inbox.items.size(), 1u);

    // No folder can be made under /proc, so update gives no value, which differs from a save that
    // was refused with false.
    auto unlockable = Inbox::update("/proc/no-such-folder", [](Inbox& inbox) { return inbox.save("https://a.example/", "", Destination::tabs, t0); });
    EXPECT_FALSE(unlockable);
}

TEST(MobileShareInbox, AFailedWriteIsReportedAndTheFileStays) {
    Folder folder;
    ASSERT_EQ(Inbox::update(folder.path, [](Inbox& inbox) { return inbox.save("https://a.example/", "A", Destination::tabs, t0); }), true);
    const auto before = readFile(folder.file());
    // A child whose files may not grow past a few bytes cannot write the inbox.
    const pid_t child = spawn([&] {
        // Going past the size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error that update can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The child exits with 0 only if both updates give no value. For take this matters most:
        // links handed out although their removal was not stored would turn up again at the next
        // take.
        auto saved = Inbox::update(folder.path, [](Inbox& inbox) { return inbox.save("https://b.example/", "B", Destination::tabs, t0); });
        auto taken = Inbox::update(folder.path, [](Inbox& inbox) { return inbox.take(); });
        return !saved && !taken ? 0 : 1;
    });
    EXPECT_EQ(exitStatus(child), 0);
    EXPECT_EQ(readFile(folder.file()), before);
}

TEST(MobileShareInbox, TwoProcessesSavingAtOnceLoseNothing) {
    Folder folder;
    std::filesystem::create_directories(folder.path);
    // Each process uses its own host, so no save replaces another, and 2 times 25 is exactly the
    // limit of 50, so none is dropped for space either. A missing item can then only come from one
    // process overwriting the other's change.
    auto saver = [&](std::string prefix) {
        return spawn([&folder, prefix] {
            for (int i = 0; i < 25; ++i) {
                auto saved = Inbox::update(folder.path, [&](Inbox& inbox) {
                    return inbox.save("https://" + prefix + ".example/" + std::to_string(i), "", Destination::tabs, t0);
                });
                // Covers both a refused save and an update that gave no value.
                if (saved != true) return 1;
            }
            return 0;
        });
    };
    // Both children are started before either is waited for, so that they overlap.
    const pid_t a = saver("a"), b = saver("b");
    EXPECT_EQ(exitStatus(a), 0);
    EXPECT_EQ(exitStatus(b), 0);
    auto read = Inbox::read(*readFile(folder.file()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->inbox.items.size(), 50u);
}
