/*
 * Checks what the agent gives when a file made in a chat is asked for by name, as an attachment
 * the model can read. The fixture builds an agent on a temporary folder and writes into the chat
 * that was displayed at the start. One test then takes a single file through a failed rewrite, the
 * loss of its bytes and its removal, reading it by name after each, so its steps depend on their
 * order.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

// The destructor lets go of the agent and browser before deleting the folder they were given.
struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;
    UUID chat;

    Fixture() {
        gtk_init();
        char pattern[] = "/tmp/morvane-made-services-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        agent = MacAgent::create(browser, *settings);
        chat = agent->displayedID();
    }
    ~Fixture() {
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    // Files are written with no turn, as these lookups go by chat and name alone.
    MacMadeFiles::WriteOutcome write(const std::string& name, const std::string& bytes) {
        auto outcome = test::runTask(agent->madeFiles().write(chat, name, bytes, std::nullopt, std::nullopt, {}, false,
                                                              std::chrono::system_clock::now()));
        EXPECT_TRUE(outcome);
        return outcome.value_or(MacMadeFiles::WriteOutcome{});
    }
    // A failed task and a name that isn't found both come back as nothing.
    std::optional<MacAgent::FoundFile> read(const std::string& name) {
        return test::runTask(agent->madeFileAsAttachment(name, chat)).value_or(std::nullopt);
    }
};

TEST(MadeFilesServices, AMadeFileReadsAsAnAttachmentFromItsKeptVersion) {
    Fixture f;
    auto first = f.write("R\u00E9sum\u00E9.md", "# Hello\n");
    // A second version that failed leaves the first one as the one read.
    f.agent->madeFiles().byteWriter = [](const std::filesystem::path&, const std::string&) {
        return std::optional(std::make_error_code(std::errc::no_space_on_device));
    };
    // The write still returns an outcome, though its bytes never reached the disk.
    f.write("R\u00E9sum\u00E9.md", "# Lost\n");

    // Asks in capitals, with each accent as a separate combining mark, while the file was named
    // with single accented letters. The lookup has to see past both, and the handle gives back the
    // stored spelling.
    auto found = f.read("RE\u0301SUME\u0301.MD");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->handle, "R\u00E9sum\u00E9.md");
    EXPECT_EQ(found->file.id, first.write.fileID);
    // "# Hello\n" is 2 + 5 + 1 = 8 bytes; the failed "# Lost\n" would be 7.
    EXPECT_EQ(found->file.size, 8);
    ASSERT_TRUE(found->file.content);
    EXPECT_NE(found->file.content->plainText().find("Hello"), std::string::npos);
    // The path is the first version's, under a folder named for the chat.
    EXPECT_EQ(found->file.fileURL, f.agent->madeFiles().root() / f.chat.string() / first.write.relativePath);

    // Bytes gone from the disk still give the file, with a note the model can read.
    std::filesystem::remove(*found->file.fileURL);
    auto gone = f.read("r\u00E9sum\u00E9.md");
    ASSERT_TRUE(gone && gone->file.content);
    EXPECT_EQ(gone->file.content->note, "Couldn\u2019t open it.");

    f.agent->madeFiles().remove(first.write.fileID, f.chat, std::chrono::system_clock::now());
    // Once removed, the file is not found at all, unlike the one above whose bytes were merely
    // gone.
    EXPECT_FALSE(f.read("R\u00E9sum\u00E9.md"));
    EXPECT_FALSE(f.read("other.md"));

    EXPECT_TRUE(f.agent->chatExists(f.chat));
    EXPECT_FALSE(f.agent->chatExists(UUID::random()));
}

}  // namespace
}  // namespace morvane
