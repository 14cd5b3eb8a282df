/*
 * Checks the command that opens a new document in a chosen web app: its names, addresses and
 * trigger words, and the choice that settings keep for each profile.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Search/NewDocumentCommand.h"
#include "MorvaneCore/Settings/AppSettings.h"

using namespace morvane;

namespace {

TEST(NewDocumentCommand, AppsNamesAddressesAndWords) {
    EXPECT_EQ(NewDocumentCommand::commandName(NewDocumentApp::googleDoc), "New Google Doc");
    EXPECT_EQ(NewDocumentCommand::url(NewDocumentApp::notionPage), "https://www.notion.so/new");
    EXPECT_EQ(NewDocumentCommand::triggers(NewDocumentApp::wordDoc),
              (std::vector<std::string>{"document", "new note", "microsoft word", "office"}));
    for (auto app : NewDocumentCommand::allCases) {
        EXPECT_TRUE(NewDocumentCommand::url(app).starts_with("https://")) << NewDocumentCommand::name(app);
        // Every app shares this first trigger; the more specific words follow it.
        EXPECT_EQ(NewDocumentCommand::triggers(app)[0], "document");
    }
    // Raw values are matched by exact case, so a capital G finds nothing.
    EXPECT_EQ(enumFromRaw<NewDocumentApp>("GoogleDoc"), std::nullopt);
}

TEST(NewDocumentCommand, EachProfileKeepsItsChoiceAndPrivateWindowsOfferNone) {
    const auto profile = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(NewDocumentCommand::key(std::nullopt), "Default");
    // Parsed from lower case, the id is written in upper case, so one profile has one key.
    EXPECT_EQ(NewDocumentCommand::key(profile), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    AppSettings settings;
    settings.setNewDocumentApp(NewDocumentApp::notionPage, std::nullopt);
    settings.setNewDocumentApp(NewDocumentApp::wordDoc, profile);
    EXPECT_EQ(NewDocumentCommand::offered(settings, std::nullopt, false), NewDocumentApp::notionPage);
    EXPECT_EQ(NewDocumentCommand::offered(settings, profile, false), NewDocumentApp::wordDoc);
    // The stored choice is still there; the private flag alone withholds it.
    EXPECT_EQ(NewDocumentCommand::offered(settings, profile, true), std::nullopt);
    settings.setNewDocumentApp(std::nullopt, profile);
    // A cleared profile offers nothing and does not borrow the default profile's choice, which
    // stays untouched.
    EXPECT_EQ(NewDocumentCommand::offered(settings, profile, false), std::nullopt);
    EXPECT_EQ(NewDocumentCommand::offered(settings, std::nullopt, false), NewDocumentApp::notionPage);
}

}  // namespace
