/*
 * Checks how a chat session is read from its file, written back, tidied after loading and
 * condensed into a summary. Decoding fills gaps with defaults, and loaded then closes turns that
 * were still running when the file was written. The summary reader takes the same JSON text but
 * needs only a few top-level keys. It is stricter about them than the session decoder, which has
 * defaults for title and dates.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatSession.h"
#include "MorvaneCore/Foundation/ISO8601.h"

using namespace morvane;
using namespace std::chrono;

namespace {
using Session = MacChatSession<Json>;
const Date t0 = sys_days{2025y / 3 / 4} + 9h + 26min;
const char* chatID = "3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B";
}  // namespace

TEST(ChatSessionCoding, ReadsDefaultsAndFailsOnlyWhereTheFileMust) {
    // The ID is the one key that has to be there; everything else has a default.
    auto bare = decodeJson<Session>(R"({"id":"3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->id.string(), chatID);
    EXPECT_EQ(bare->title, "New chat");
    EXPECT_EQ(bare->createdAt, distantPast());
    EXPECT_EQ(bare->updatedAt, distantPast());
    EXPECT_TRUE(bare->provider.empty() && bare->turns.empty() && bare->messages.empty());
    EXPECT_FALSE(bare->profileID || bare->tab || bare->cli || bare->cliSession || bare->isTask);

    auto dated = decodeJson<Session>(R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","createdAt":"2025-03-04T09:26:00Z","isTask":false})");
    ASSERT_TRUE(dated);
    // Without its own date, updatedAt takes the value of createdAt, not the distant past.
    EXPECT_EQ(dated->updatedAt, t0);
    EXPECT_EQ(dated->isTask, false);
    // The session keeps an explicit false, but its summary treats false like absent.
    EXPECT_EQ(dated->summary().isTask, std::nullopt);

    // Unreadable messages are replaced by an empty list so that the turns survive. Turns get no
    // such leniency: in the cases below, one turn without userText rejects the whole session.
    auto badMessages = decodeJson<Session>(R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","messages":7,"turns":[{"userText":"kept"}]})");
    ASSERT_TRUE(badMessages);
    EXPECT_TRUE(badMessages->messages.empty());
    ASSERT_EQ(badMessages->turns.size(), 1u);
    for (const char* broken : {R"({})", R"({"id":null})", R"({"id":"3F2A9C1E"})", R"([])",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":1})",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","turns":[{"userText":"ok"},{"answer":"no text"}]})",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","updatedAt":"2025-03-04T09:26:00.250Z"})",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","isTask":"yes"})",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","tab":"tab"})",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","cli":3})"})
        EXPECT_FALSE(decodeJson<Session>(broken)) << broken;
}

TEST(ChatSessionCoding, WritesSortedKeysAndLeavesOutWhatIsAbsent) {
    Session s = Session::created(*UUID::fromString(chatID), "Trip", t0);
    s.messages = {Json{{"role", "user"}}};
    s.isTask = false;
    // With no fourth argument, created uses the same time for both dates. isTask is false and
    // therefore left out, while empty text and empty lists are written.
    EXPECT_EQ(Json(s).dump(), R"({"createdAt":"2025-03-04T09:26:00Z","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","messages":[{"role":"user"}],)"
                              R"("provider":"","title":"Trip","turns":[],"updatedAt":"2025-03-04T09:26:00Z"})");
    s.isTask = true;
    s.cli = "codex";
    s.tab = s.id;
    EXPECT_EQ(Json(s)["isTask"], true);
    // Compared only after isTask became true: a false isn't written, so it would come back as
    // absent and the sessions would differ.
    EXPECT_EQ(decodeJson<Session>(Json(s).dump()), s);
}

TEST(ChatSessionLoading, ClosesTurnsLeftRunning) {
    // The second time becomes updatedAt, which is the only hint of when an interrupted turn ended.
    Session s = Session::created(UUID::random(), "t", t0, t0 + 60s);
    // Two steps are started and just the first one ends, so closing this turn has to tell finished
    // steps from open ones.
    auto turn = Session::Turn::started("a", std::nullopt, std::nullopt, t0);
    turn.toolStarted("t1", "act", Json::object(), "Click", "hand", "", t0, {});
    turn.toolStarted("t2", "act", Json::object(), "Click", "hand", "", t0, {});
    turn.toolEnded("t1", false, std::nullopt, "ok");
    auto finished = Session::Turn::started("b", std::nullopt, std::nullopt, t0);
    finished.toolStarted("t3", "act", Json::object(), "Click", "hand", "", t0, {});
    finished.failed("x");  // not running: left as it is
    auto ended = Session::Turn::started("c", std::nullopt, std::nullopt, t0);
    // Still running, but with an end time already set; closing must not overwrite it.
    ended.endedAt = t0 + 5s;
    s.turns = {turn, finished, ended};
    Session closed = s.loaded();
    EXPECT_EQ(closed.turns[0].outcome, MacChatOutcome::stopped());
    // The end is the session's last update, 60 s after the start, not the time of loading.
    EXPECT_EQ(closed.turns[0].endedAt, t0 + 60s);
    EXPECT_EQ(closed.turns[0].timeline[0].phase, MacChatStepPhase::done);
    // The step that never ended becomes failed, while the one that did stays done.
    EXPECT_EQ(closed.turns[0].timeline[1].phase, MacChatStepPhase::failed);
    EXPECT_EQ(closed.turns[1], finished);
    EXPECT_EQ(closed.turns[2].endedAt, t0 + 5s);
    // loaded returns a changed copy; the session it was called on still has its running turn.
    EXPECT_EQ(s.turns[0].outcome, MacChatOutcome::running());
}

TEST(ChatSummary, ReadsTheTopOfAChatFileOnly) {
    // The nested "id" and "title" come before the real ones, so a reader that took the first match
    // would return "x" and "inner". Unknown keys such as "extra" are passed over, even when they
    // hold an "id".
    auto s = MobileAgentChats::summary(R"({"turns":[{"id":"x","title":"inner"}],"id":"3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b",)"
                                       R"("title":"Trip","updatedAt":"2025-03-04T09:26:00Z","extra":{"id":1}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (MobileAgentChats::Summary{*UUID::fromString(chatID), "Trip", t0, std::nullopt, std::nullopt}));
    EXPECT_FALSE(s->wasTask());
    auto task = MobileAgentChats::summary(R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T","updatedAt":"2025-03-04T09:26:00Z",)"
                                          R"("isTask":true,"profileID":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B"})");
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->wasTask());
    EXPECT_EQ(task->profileID, task->id);
    EXPECT_EQ(decodeJson<MobileAgentChats::Summary>(Json(*task).dump()), task);
    // Title and updatedAt are required here, and optional keys need the right type. The text must
    // also be complete JSON with an object at the top: the case cut off inside "turns" already
    // holds every wanted key and still fails, and so does one with something after the closing
    // brace.
    for (const char* none : {R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T"})",
                             R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":null,"updatedAt":"2025-03-04T09:26:00Z"})",
                             R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T","updatedAt":"2025-03-04T09:26:00Z","isTask":1})",
                             R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T","updatedAt":"2025-03-04T09:26:00Z","profileID":{}})",
                             R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T","updatedAt":"2025-03-04T09:26:00Z","turns":[)",
                             R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T","updatedAt":"2025-03-04T09:26:00Z"} 1)",
                             R"([{"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"T","updatedAt":"2025-03-04T09:26:00Z"}])",
                             R"("text")", ""})
        EXPECT_FALSE(MobileAgentChats::summary(none)) << none;
}
