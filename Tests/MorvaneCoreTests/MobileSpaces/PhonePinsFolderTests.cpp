/*
 * Checks reading and writing of phone pin files in a shared folder, using real files in temporary
 * directories. Files are put there by writeOwn or directly, and readOwn and readAll must then sort
 * them into requests, files still waiting to arrive and unreadable ones. A file that cannot be
 * read must not keep the others from being read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/MobileSpaces/PhonePinsFolder.h"

using namespace morvane;

namespace {

const Date t0 = *ISO8601::date("2026-06-01T12:00:00Z");

// A new directory that is deleted with its contents when the test ends, also when an ASSERT
// returns early. A copy would share the path and delete it too.
struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("morvane-pins-" + UUID::random().string());
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(PhonePinsFolder, OnlyWellNamedRegularFilesAreRead) {
    Folder shared, outside;
    const UUID phone = UUID::random(), tablet = UUID::random();
    PhonePins pins;
    pins.toggle("https://a.example/", "A", UUID::random(), std::nullopt, std::nullopt, t0);
    ASSERT_TRUE(PhonePinsFolder::writeOwn(shared.path, phone, pins));
    EXPECT_EQ(PhonePinsFolder::readOwn(shared.path, phone), pins);
    EXPECT_EQ(PhonePinsFolder::readOwn(shared.path, tablet), PhonePins{});

    PhonePins other;
    other.toggle("https://b.example/", "B", UUID::random(), std::nullopt, std::nullopt, t0);
    ASSERT_TRUE(writeFileAtomically(outside.path / "phone-pins-x.json", other.encode()));
    // The name is well formed but the entry is a link, so its request must not appear, nor is it
    // reported as unreadable. The next file is passed over in the same way for the underscore in
    // its name.
    std::filesystem::create_symlink(outside.path / "phone-pins-x.json", shared.path / "phone-pins-linked.json");
    ASSERT_TRUE(writeFileAtomically(shared.path / "phone-pins-a_b.json", other.encode()));
    ASSERT_TRUE(writeFileAtomically(shared.path / "phone-pins-broken.json", R"({"requests":{}})"));
    // The tablet has a placeholder and no real file, so it counts as waiting. The phone's real
    // file is already there, so its placeholder is ignored.
    ASSERT_TRUE(writeFileAtomically(shared.path / (".phone-pins-" + tablet.string() + ".json.icloud"), "x"));
    ASSERT_TRUE(writeFileAtomically(shared.path / (".phone-pins-" + phone.string() + ".json.icloud"), "x"));

    const auto found = PhonePinsFolder::readAll(shared.path);
    EXPECT_EQ(found.requests, pins.requests);
    EXPECT_EQ(found.waiting, std::vector<std::string>{"phone-pins-" + tablet.string() + ".json"});
    ASSERT_EQ(found.unreadable.size(), 1u);
    EXPECT_TRUE(found.unreadable[0].starts_with("phone-pins-broken.json: ")) << found.unreadable[0];
    EXPECT_TRUE(PhonePinsFolder::readAll(shared.path / "missing").requests.empty());
}

TEST(PhonePinsFolder, AFileLargerThanTheLimitIsUnreadableAndNotReadWhole) {
    Folder shared;
    const UUID phone = UUID::random();
    PhonePins pins;
    pins.toggle("https://a.example/", "A", UUID::random(), std::nullopt, std::nullopt, t0);
    std::string padded = pins.encode();
    // The spaces go in before the last character, which makes the file longer than the limit by
    // the length of the original text.
    padded.insert(padded.size() - 1, std::string(PhonePinsFolder::fileLimit, ' '));  // valid JSON, just too large
    ASSERT_TRUE(writeFileAtomically(shared.path / PhonePins::fileName(phone), padded));
    auto own = PhonePinsFolder::readOwn(shared.path, phone);
    ASSERT_FALSE(own);
    EXPECT_NE(own.error().find("is larger than"), std::string::npos) << own.error();
    const auto found = PhonePinsFolder::readAll(shared.path);
    EXPECT_TRUE(found.requests.empty());
    ASSERT_EQ(found.unreadable.size(), 1u);
    EXPECT_TRUE(found.unreadable[0].starts_with(PhonePins::fileName(phone) + ": ")) << found.unreadable[0];
}
