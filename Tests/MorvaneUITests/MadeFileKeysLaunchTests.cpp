#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatStore.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using namespace morvane;
using morvane::test::Program;
using morvane::test::runUntil;
using morvane::test::sendKeys;
using namespace std::chrono_literals;

// With the agent panel open and its composer holding the keys, a click on a cell of a made
// workbook (shown read-only, as a table) takes the keys from the composer: what is typed then
// never reaches the agent.
TEST(MadeFileKeysLaunch, AClickOnAMadeWorkbookTakesTheKeysFromTheComposer) {
    // A key, so the composer is open for typing.
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-workbook-keys", [] {
        (void)MacKeychain(std::make_shared<SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    ASSERT_TRUE(MacKeychain(std::make_shared<SecretServiceKeychain>()).set("sk-ant-test-workbook", "anthropic-api-key").has_value());
    const fs::path& scratch = scratchFolder.path();
    const fs::path data = scratch / "data";
    const UUID chat = *UUID::fromString("0C6E1A2B-3D4F-4A5B-8C6D-7E8F9A0B1C2E");
    const fs::path made = data / std::string(MobileMadeFiles::folderName) / chat.string();
    const Date now = std::chrono::system_clock::now();
    const UUID bookID = *UUID::fromString("5EE70000-0000-4000-8000-000000000004");
    SheetWrite::Request request;
    request.name = "fruit.xlsx";
    request.rows = {{"Fruit", "Count"}, {"Apple", "3"}, {"Pear", "5"}};
    auto written = SheetWrite::write(std::move(request));
    ASSERT_TRUE(written.has_value());
    MadeFile f;
    f.id = bookID;
    f.name = "fruit.xlsx";
    f.createdAt = now - std::chrono::hours(1);
    ASSERT_TRUE(writeFileAtomically(made / bookID.string() / "v1" / f.name, written->data));
    MadeFileVersion version;
    version.number = 1;
    version.size = std::int64_t(written->data.size());
    version.state = MadeFileState::done;
    version.createdAt = now - std::chrono::minutes(30);
    f.versions.push_back(version);
    ASSERT_TRUE(writeFileAtomically(made / std::string(MobileMadeFiles::indexName), MobileMadeFiles(chat, {f}).encoded()));
    MacChatStore(data).save(MacChatSession<JSONValue>::created(chat, "Fruit", now - std::chrono::hours(1), now, "anthropic", {}));
    std::vector<MacTab> tabs{MacTab{UUID::random(), FileTabAddress::made(bookID, chat).url(), "fruit.xlsx", std::nullopt}};
    ASSERT_TRUE(writeFileAtomically(data / "tabs.json", MacTabs({}, tabs, tabs[0].id).encoded()));

    morvane::test::LayoutReport layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.find("pad-file-table") && layout.find("morvane-composer")) || !morvane.alive(); }, 60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    // The composer has the keys first.
    ASSERT_TRUE(morvane::test::focusComposer(morvane, layout)) << layout.last.dump();

    // One click on the table's first data row: the composer lets go of the keys.
    const auto table = layout.settled("pad-file-table");
    ASSERT_TRUE(table);
    ASSERT_TRUE(morvane::test::click(morvane, (*table)["x"].get<double>() + 60, (*table)["y"].get<double>() + 8 + 28 + 14));
    ASSERT_TRUE(runUntil([&] {
        const Json* field = layout.find("morvane-composer");
        return field && !field->contains("focused");
    }, 20s)) << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "40", "Quince"}));
    // The keys went somewhere by the time a report written after them is read.
    for (int report = 0; report < 2; ++report) {
        std::error_code error;
        const auto before = fs::last_write_time(layout.file, error);
        runUntil([&] { return fs::last_write_time(layout.file, error) != before; }, 3s);
    }
    layout.read();
    EXPECT_EQ(layout.text("morvane-composer"), "");
    EXPECT_FALSE(layout.focused("morvane-composer"));
}
