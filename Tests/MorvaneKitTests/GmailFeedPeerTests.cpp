// The unread-mail feed fixture, in the shape Gmail publishes it (no recorded reply can be had
// here), read by our reader and by Debian's python3-feedparser as a second opinion.
#include <gtest/gtest.h>

#include <cstdio>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Links/GmailPreview.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/TestPaths.h"

using namespace morvane;

TEST(GmailFeedPeer, ReadsWhatAnAtomReaderReads) {
    const std::string path = std::string(MORVANE_FIXTURES_DIR) + "/mail/gmail-unread.atom";
    const std::string script =
        "/usr/bin/python3 -c 'import sys, json, feedparser, calendar\n"
        "d = feedparser.parse(sys.argv[1])\n"
        "print(json.dumps({\"bozo\": bool(d.bozo), \"entries\": [[e.author, e.title, e.summary, e.link,\n"
        "  calendar.timegm(e.published_parsed)] for e in d.entries]}))' '" + path + "'";
    FILE* p = popen(script.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    ASSERT_EQ(pclose(p), 0) << out;
    const Json peer = Json::parse(out);
    EXPECT_EQ(peer["bozo"], false) << "the fixture is not a well-formed feed";

    auto inbox = GmailPreview::parse(test::fixtureFile("mail/gmail-unread.atom"), 10);
    ASSERT_TRUE(inbox);
    EXPECT_EQ(inbox->unread, 12);
    ASSERT_EQ(inbox->mails.size(), peer["entries"].size());
    for (std::size_t i = 0; i < inbox->mails.size(); ++i) {
        const auto& mail = inbox->mails[i];
        const Json& entry = peer["entries"][i];
        // The feed reader names the author with the address; ours keeps the name.
        EXPECT_TRUE(entry[0].get<std::string>().starts_with(mail.from)) << entry[0];
        EXPECT_EQ(mail.subject, entry[1].get<std::string>());
        EXPECT_EQ(mail.link, entry[3].get<std::string>());
        ASSERT_TRUE(mail.received);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(mail.received->time_since_epoch()).count(), entry[4].get<long long>());
    }
    // The snippet keeps the feed's doubly escaped quotes as characters, as the reader does once.
    EXPECT_EQ(inbox->mails[0].snippet, "Hi \"you\", the notes are attached");
    EXPECT_EQ(peer["entries"][0][2], "Hi &quot;you&quot;, the notes are attached");
}
