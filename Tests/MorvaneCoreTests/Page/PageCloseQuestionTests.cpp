/*
 * Drives the state machine that decides how a page closes when it may ask the user first, then the
 * rules for which peeks and tabs are asked. A table runs handle() over seven events from the three
 * open states, and a second loop shows the three final states ignoring them. The later tests put
 * engine method names and JSON through Q::event() before handle(), so reading and reacting are
 * checked together.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageCloseQuestion.h"

using namespace morvane;
using Q = PageCloseQuestion;
using S = Q::State;
using E = Q::Effect;

TEST(PageCloseQuestion, EveryStateAnswersEveryEvent) {
    // The order matters: position i here is column i in each row of the table below. Both dialog
    // types and both answers appear because the machine treats them differently.
    const std::vector<Q::Event> events{Q::DialogOpened{"beforeunload"}, Q::DialogOpened{"alert"}, Q::DialogClosed{true}, Q::DialogClosed{false},
                                       Q::PageClosed{},                 Q::Failed{},              Q::TimedOut{}};
    struct Row {
        S from;
        std::vector<std::pair<S, E>> after;  // one per event above
    };
    // Example: from asking, event 3 is DialogClosed{false}, so the row expects {stayed, stay}.
    // Event 6, TimedOut, leaves asking as it is but turns waiting and leaving into forced.
    const std::vector<Row> table{
        {S::waiting,
         {{S::asking, E::none}, {S::waiting, E::none}, {S::waiting, E::none}, {S::waiting, E::none}, {S::closed, E::finish}, {S::forced, E::force},
          {S::forced, E::force}}},
        {S::asking,
         {{S::asking, E::none}, {S::asking, E::none}, {S::leaving, E::none}, {S::stayed, E::stay}, {S::closed, E::finish}, {S::asking, E::none},
          {S::asking, E::none}}},
        {S::leaving,
         {{S::leaving, E::none}, {S::leaving, E::none}, {S::leaving, E::none}, {S::leaving, E::none}, {S::closed, E::finish}, {S::leaving, E::none},
          {S::forced, E::force}}},
    };
    for (const Row& row : table)
        for (std::size_t i = 0; i < events.size(); ++i) {
            Q q;
            q.state = row.from;
            // The effect is stored first because handle() changes q.state; calling it inside the
            // pair would leave the order of the two reads open.
            E effect = q.handle(events[i]);
            EXPECT_EQ(std::pair(q.state, effect), row.after[i]) << "from " << static_cast<int>(row.from) << ", event " << i;
        }
    for (S final : {S::stayed, S::closed, S::forced})
        for (const Q::Event& event : events) {
            Q q;
            q.state = final;
            EXPECT_EQ(q.handle(event), E::none);
            EXPECT_EQ(q.state, final);
            EXPECT_FALSE(q.isOpen());
            EXPECT_FALSE(q.timeout());
        }
}

TEST(PageCloseQuestion, AQuestionAskedAndLeftRunsOnTheEnginesEvents) {
    Q q;
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.timeout(), 3);
    // The result is dereferenced unchecked, which relies on event() giving a value for this method
    // name.
    q.handle(*Q::event("Page.javascriptDialogOpening", R"({"type":"beforeunload","message":""})"));
    EXPECT_EQ(q.state, S::asking);
    EXPECT_FALSE(q.timeout());  // the user may take as long as needed
    q.handle(*Q::event("Page.javascriptDialogClosed", R"({"result":true,"userInput":""})"));
    EXPECT_EQ(q.state, S::leaving);
    EXPECT_EQ(q.timeout(), 5);
    EXPECT_EQ(q.handle(Q::PageClosed{}), E::finish);
}

TEST(PageCloseQuestion, EngineEventsReadLeniently) {
    struct Case {
        const char* method;
        const char* params;
        std::optional<Q::Event> event;
    };
    // The method name must match to the letter, or there is no event. Unusable params still give
    // one, with an empty type or a result of false, so the string "true" does not count as
    // consent.
    for (const Case& c : std::vector<Case>{
             {"Page.javascriptDialogOpening", R"({"type":"beforeunload"})", Q::DialogOpened{"beforeunload"}},
             {"Page.javascriptDialogOpening", "not json", Q::DialogOpened{""}},
             {"Page.javascriptDialogOpening", R"({"type":7})", Q::DialogOpened{""}},
             {"Page.javascriptDialogOpening", R"(["beforeunload"])", Q::DialogOpened{""}},
             {"Page.javascriptDialogClosed", R"({"result":true})", Q::DialogClosed{true}},
             {"Page.javascriptDialogClosed", R"({"result":"true"})", Q::DialogClosed{false}},
             {"Page.javascriptDialogClosed", "", Q::DialogClosed{false}},
             {"Page.javascriptdialogclosed", R"({"result":true})", std::nullopt},
             {"Page.loadEventFired", "{", std::nullopt},
         })
        EXPECT_EQ(Q::event(c.method, c.params), c.event) << c.method << " " << c.params;

    Q q;
    q.handle(*Q::event("Page.javascriptDialogOpening", R"({"type":"Beforeunload"})"));
    EXPECT_EQ(q.state, S::waiting);  // the type is compared exactly
}

TEST(PeekAndTabCloseQuestion, WhoIsAsked) {
    EXPECT_TRUE(PeekCloseQuestion::asks(true, true, false));
    EXPECT_FALSE(PeekCloseQuestion::asks(true, true, true));
    EXPECT_FALSE(PeekCloseQuestion::asks(false, true, false));
    EXPECT_FALSE(PeekCloseQuestion::asks(true, false, false));

    using PeekCloseQuestion::Point, PeekCloseQuestion::Rect;
    // The area spans x 10 to 110 and y 20 to 70. A pointer inside gives a 4 by 4 rect centred on
    // it, {30, 40} giving {28, 38}; otherwise the area's centre {60, 45} gives {58, 43}.
    const Rect area{10, 20, 100, 50};
    struct Case {
        std::optional<Point> pointer;
        Rect source;
    };
    for (const Case& c : std::vector<Case>{{Point{30, 40}, {28, 38, 4, 4}},
                                           {Point{10, 20}, {8, 18, 4, 4}},  // the minimum edges are inside
                                           {Point{110, 40}, {58, 43, 4, 4}},  // the maximum edge is outside
                                           {Point{30, 70}, {58, 43, 4, 4}},
                                           {std::nullopt, {58, 43, 4, 4}}})
        EXPECT_EQ(PeekCloseQuestion::returnSource(c.pointer, area), c.source);

    const UUID tab = UUID::random(), a = UUID::random(), b = UUID::random(), c = UUID::random();
    // Only b counts as not loaded, so {c, b, a} below comes back as {c, a}: b is dropped, the
    // given order stays, and the tab's own id is not added.
    auto loaded = [&](const UUID& id) { return id != b; };
    auto none = [](const UUID&) { return false; };
    EXPECT_EQ(TabCloseQuestion::pages(tab, false, true, {a}, loaded), std::vector<UUID>{tab});
    EXPECT_TRUE(TabCloseQuestion::pages(tab, false, false, {a}, none).empty());
    EXPECT_EQ(TabCloseQuestion::pages(tab, true, true, {c, b, a}, loaded), (std::vector<UUID>{c, a}));
    EXPECT_TRUE(TabCloseQuestion::pages(tab, true, false, {a, c}, loaded).empty());
}
