#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Agent/MacAgentNoKey.h"
#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Chats/MacChatAttachments.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Links/MobileShareMenu.h"
#include "MorvaneCore/Messages/MessagesScript.h"
#include "MorvaneCore/Agent/MacSessionInfo.h"
#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneCore/Settings/MobilePadSettingsIndex.h"
#include "MorvaneCore/Settings/SettingsIndex.h"
#include "MorvaneCore/Page/MacSiteInfo.h"
#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneCore/Page/MobileSiteInfo.h"
#include "MorvaneCore/Tasks/MobileTaskPage.h"

namespace morvane {
namespace {

// Every core text that names the machine or its things says it in this platform's words, the
// ones of the table, and none of another platform's.
TEST(PlatformWords, EveryTextNamingTheMachineSaysItInThisPlatformsWords) {
    MacAgentGroup group(UUID::random());
    const UUID kept = UUID::random();
    group.opened(kept);
    group.opened(UUID::random());
    group.toggleKeep(kept);
    std::string settingsEntry;
    for (const auto& e : MacSettings::entries())
        if (e.id == "local-model") settingsEntry = e.title;
    MobileAgentStop offline;
    offline.kind = MobileAgentStop::Kind::unreachable(true);

    struct Row {
        std::string text;
        std::string_view word;
    };
    const std::string_view here = PlatformWords::thisComputer;
    for (const auto& r : std::vector<Row>{
             {MacAgentNoKey::message({}), PlatformWords::keyStore},
             {MacAgentNoKey::message({"Codex"}), here},
             {MacAgentNoKey::useCLI("Codex"), here},
             {MacSessionInfo::keepsNote, here},
             {MacLibrary::localModelDetail, here},
             {std::string(MacLibrary::permissionNote(false)), PlatformWords::commandKey},
             {group.footer().trail, PlatformWords::commandKey},
             {*MacChatAttachments::block({"a.csv"}), here},
             {MacSiteInfo::trusted(MobilePageSecurity::secure, true), here},
             {settingsEntry, here},
             {offline.subtitle({}), PlatformWords::thisComputerAtStart},
             {*MobileTaskPage::key(MobileTaskPage::MenuItem::chatHistory), PlatformWords::commandKey},
             {*MobileTaskPage::key(MobileTaskPage::MenuItem::sessionInfo), PlatformWords::commandKey},
             {MobileSiteInfo::footerKey, PlatformWords::commandKey},
         }) {
        EXPECT_NE(r.text.find(r.word), std::string::npos) << r.text;
        for (auto foreign : PlatformWords::foreignWords) EXPECT_EQ(r.text.find(foreign), std::string::npos) << r.text;
    }
    EXPECT_EQ(PlatformWords::chord("D"), "Ctrl+D");
    EXPECT_EQ(PlatformWords::here("Stays in this Mac\u2019s Keychain. Press \u2318D on the Mac, in System Settings."),
              "Stays in the keyring. Press Ctrl+D on the computer, in the system settings.");
}

// The settings window's rows, the share menu's keys and the Messages texts name no other
// platform's keys, settings or machine either.
TEST(PlatformWords, SettingsRowsMenuKeysAndAccessTextsUseThisPlatformsWords) {
    std::vector<std::string> texts;
    for (const auto& e : SettingsIndex::entries()) {
        texts.push_back(std::string(e.title));
        texts.push_back(std::string(e.detail));
    }
    for (auto entry : MobileShareMenu::allEntries)
        if (auto key = MobileShareMenu::look(entry).shortcut) texts.emplace_back(*key);
    for (auto text : {MessagesAccess::fullDiskAccessMissing, MessagesAccess::automationMissing, MessagesAccess::contactsMissing})
        texts.emplace_back(text);
    for (const auto& text : texts) {
        for (auto foreign : PlatformWords::foreignWords) EXPECT_EQ(text.find(foreign), std::string::npos) << text;
        EXPECT_EQ(text.find("macOS"), std::string::npos) << text;
    }
    EXPECT_EQ(*MobileShareMenu::look(MobileShareMenu::Entry::print).shortcut, PlatformWords::chord("P"));
}

}  // namespace
}  // namespace morvane
