/*
 * Plays page messages into MorvaneCursorModel and checks its phases, its positions and how long
 * each message takes to be answered. The model runs on a clock that the test advances, so
 * durations can be compared to within rounding error. Sending a message starts a coroutine and
 * returns a flag; the test then moves the clock and reads the observed values. The last test
 * checks the glide path of MCPAgentPresence without a model.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MorvaneKit/Agent/MorvaneCursorModel.h"
#include "MorvaneKit/Local/MCPAgentPresence.h"
#include "Tests/Support/ManualCursorClock.h"

using namespace morvane;
using K = MobileAgentCursor::Phase::Kind;
using Phase = MobileAgentCursor::Phase;
using morvane::test::ManualClock;

namespace {

// The model and the test share one clock. isShown reads the shown flag through this, so a test can
// hide the cursor at any time, and the Fixture must not move.
struct Fixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MorvaneCursorModel> model = MorvaneCursorModel::make(clock);
    bool shown = true;
    // The pointer serves only as an identity and is not dereferenced here. 800 is the view's
    // width, against which a message's vw is scaled.
    CursorSource view{reinterpret_cast<const void*>(0x1), 800};

    Fixture() {
        model->isShown = [this] { return shown; };
        model->variation = [] { return 0.5; };
    }
    // Starts the message and returns a flag that turns true when it has been answered.
    std::shared_ptr<bool> send(Json message) {
        auto done = std::make_shared<bool>(false);
        // Everything is passed as a parameter and nothing is captured. Parameters are kept in the
        // coroutine's frame, while captures would die with the lambda when send returns, before
        // the coroutine resumes.
        auto run = [](std::shared_ptr<MorvaneCursorModel> model, Json message, CursorSource view,
                      std::shared_ptr<bool> done) -> Task<void> {
            co_await model->handle(std::move(message), view);
            *done = true;
        };
        spawn(run(model, std::move(message), view, done));
        return done;
    }
    // Seconds of clock time the message takes to be answered.
    double elapsed(Json message) {
        // Read before sending, because the message runs up to its first wait inside send. One that
        // never waits gives 0.
        const double start = clock->now;
        auto done = send(std::move(message));
        EXPECT_TRUE(clock->runUntil([&] { return *done; }));
        return clock->now - start;
    }
};

}  // namespace

TEST(AgentCursorModel, EachMessageIsAnsweredWhenItsAnimationEnds) {
    // The first glide starts 70 to the right of the target and 60 below it, so its length is the
    // same for every target.
    const double firstGlide = MCPAgentPresence::glideDuration(std::hypot(70, 60));
    struct Case { Json message; bool shown; double seconds; };
    // A plain move adds 0.15 after the glide and a dragging one does not. A chars value that is no
    // number takes as long as 0 chars. A hidden cursor, a move without coordinates and a message
    // that is no object are answered at once.
    for (const auto& c : std::vector<Case>{
             {{{"type", "press"}}, true, 0.15},
             {{{"type", "press"}, {"double", true}}, true, 0.36},
             {{{"type", "down"}}, true, 0.09},
             {{{"type", "up"}}, true, 0},
             {{{"type", "type"}, {"chars", 50}}, true, 0.6},
             {{{"type", "type"}, {"chars", 0}}, true, 0.18},
             {{{"type", "type"}, {"chars", "many"}}, true, 0.18},
             {{{"type", "key"}, {"key", "a"}}, true, 0.38},
             {{{"type", "scroll"}}, true, 0},
             {{{"type", "move"}}, true, 0},
             {{{"type", "move"}, {"x", 100}, {"y", 100}}, true, firstGlide + 0.15},
             {{{"type", "move"}, {"x", 100}, {"y", 100}, {"drag", true}}, true, firstGlide},
             {{{"type", "move"}, {"x", 100}, {"y", 100}}, false, 0},
             {{{"type", "press"}, {"double", true}}, false, 0},
             {{{"type", "type"}, {"chars", 9}}, false, 0},
             {{{"type", "key"}, {"key", "Enter"}}, false, 0},
             {"not an object", true, 0},
         }) {
        // A new Fixture for each row, since only a first move has the entry offset.
        Fixture f;
        f.shown = c.shown;
        EXPECT_NEAR(f.elapsed(c.message), c.seconds, 1e-9) << c.message.dump();
    }
    EXPECT_DOUBLE_EQ(firstGlide, 0.3);
}

TEST(AgentCursorModel, MoveGlidesFromItsEntryOffsetToTheScaledTargetAndPoints) {
    Fixture f;
    // The page is 400 wide and the view 800, so everything doubles: 206.4 becomes 412.8 and 48
    // becomes 96. The 20 by 10 box becomes 40 by 20 around that point, which puts its corner at
    // 392.8, 86.
    auto done = f.send({{"type", "move"}, {"x", 206.4}, {"y", 48}, {"w", 20}, {"h", 10}, {"vw", 400}});
    // Checked before the clock moves: the phase, the visibility and the starting point are set at
    // once.
    EXPECT_EQ(f.model->pagePhase.peek(), Phase(K::move));
    EXPECT_TRUE(f.model->visible.peek());
    EXPECT_EQ(f.model->from.peek(), (CursorPoint{412.8 + 70, 96 + 60}));
    ASSERT_TRUE(f.clock->runUntil([&] { return *done; }));
    EXPECT_EQ(f.model->position.peek(), (CursorPoint{412.8, 96}));
    EXPECT_EQ(f.model->target.peek(), (CursorRect{392.8, 86, 40, 20}));
    EXPECT_EQ(f.model->pagePhase.peek(), Phase(K::point));
    // The trail cuts the fraction off, so 412.8 is written as 412.
    EXPECT_EQ(f.model->trail.peek(), std::vector<std::string>{"move 412,96"});

    // A second glide starts where the cursor is, with no entry offset.
    done = f.send({{"type", "move"}, {"x", 10}, {"y", 10}, {"vw", 0}});
    EXPECT_EQ(f.model->from.peek(), (CursorPoint{412.8, 96}));
    ASSERT_TRUE(f.clock->runUntil([&] { return *done; }));
    // With a width of 1 the scale is 800, so 10 becomes 8000.
    EXPECT_EQ(f.model->position.peek(), (CursorPoint{8000, 8000})) << "a vw of 0 counts as 1";
    // A move without w and h clears the box left by the move before.
    EXPECT_EQ(f.model->target.peek(), std::nullopt);
}

TEST(AgentCursorModel, DragTakesTheTargetAsItsOriginUntilTheButtonGoesUp) {
    Fixture f;
    f.elapsed({{"type", "move"}, {"x", 50}, {"y", 50}, {"w", 10}, {"h", 10}});
    const auto box = f.model->target.peek();
    f.elapsed({{"type", "down"}});
    EXPECT_EQ(f.model->pagePhase.peek(), Phase(K::drag));
    // Pressing the button copies the current target, so a move with a box has to come first.
    EXPECT_EQ(f.model->dragOrigin.peek(), box);
    EXPECT_EQ(f.model->ripples.peek().size(), 1u);
    f.elapsed({{"type", "move"}, {"x", 300}, {"y", 200}, {"w", 90}, {"h", 90}, {"drag", true}});
    // The 90 by 90 box sent with the drag is ignored; the target stays the thing being dragged.
    EXPECT_EQ(f.model->target.peek(), box);
    EXPECT_EQ(f.model->dragOrigin.peek(), box);
    EXPECT_TRUE(f.model->pressed.peek());
    f.elapsed({{"type", "up"}});
    EXPECT_EQ(f.model->pagePhase.peek(), Phase(K::point));
    EXPECT_EQ(f.model->dragOrigin.peek(), std::nullopt);
    EXPECT_FALSE(f.model->pressed.peek());
    // Of the four messages only the press of the button counts as an action.
    EXPECT_EQ(f.model->actions.peek(), 1);
}

TEST(AgentCursorModel, RipplesAndKeyLabelsLiveTheirOwnTime) {
    Fixture f;
    auto done = f.send({{"type", "press"}, {"double", true}});
    EXPECT_TRUE(f.model->pressed.peek());
    EXPECT_EQ(f.model->pagePhase.peek(), Phase(K::click));
    ASSERT_TRUE(f.clock->runUntil([&] { return *done; }));
    // A double press leaves two ripples, both still alive when the message is answered after 0.36
    // seconds.
    EXPECT_EQ(f.model->ripples.peek().size(), 2u);
    f.clock->advance(0.6);
    EXPECT_TRUE(f.model->ripples.peek().empty());

    auto first = f.send({{"type", "key"}, {"key", "Enter"}});
    EXPECT_EQ(f.model->keyLabel.peek(), "\u23CE Return");
    f.clock->advance(0.2);
    auto second = f.send({{"type", "key"}, {"key", "a"}});
    EXPECT_EQ(f.model->keyLabel.peek(), "a");
    // The first key was sent 0.38 seconds ago, so its time is up and it clears the label, although
    // the second key is only 0.18 seconds old.
    f.clock->advance(0.18);
    EXPECT_TRUE(*first);
    EXPECT_EQ(f.model->keyLabel.peek(), std::nullopt) << "the first message's time clears whatever shows";
    ASSERT_TRUE(f.clock->runUntil([&] { return *second; }));
    // The double press counts once, and each key once.
    EXPECT_EQ(f.model->actions.peek(), 3);

    struct Label { std::string key, label; };
    for (const auto& l : std::vector<Label>{{"Tab", "\u21E5 Tab"}, {"Escape", "esc"}, {"Delete", "\u232B"},
                                            {"ArrowLeft", "\u2190"}, {" ", "space"}, {"", ""}, {"q", "q"}})
        EXPECT_EQ(MorvaneCursorModel::label(l.key), l.label);
}

TEST(AgentCursorModel, AnEndedRunShowsItsOutcomeThenFadesAndResets) {
    const UUID tab = UUID::random(), other = UUID::random();
    Fixture f;
    f.model->markEnded(tab);
    f.model->markEnded(other);
    // The first tab marked stays; marking another does not replace it.
    EXPECT_EQ(f.model->tabID.peek(), tab);
    f.model->setPagePhase(K::think);
    // The true means that the run failed, and naming another tab here does not change tabID
    // either.
    f.model->finish(true, other);
    EXPECT_EQ(f.model->runPhase.peek(), Phase::failed());
    EXPECT_TRUE(f.model->visible.peek());
    // The outcome stays for 2 seconds, checked on both sides of that point. The phases are cleared
    // only 0.4 seconds later, so the cursor keeps its look while it fades.
    f.clock->advance(1.99);
    EXPECT_TRUE(f.model->visible.peek());
    f.clock->advance(0.01);
    EXPECT_FALSE(f.model->visible.peek());
    EXPECT_TRUE(f.model->ended.peek());
    f.clock->advance(0.4);
    EXPECT_EQ(f.model->runPhase.peek(), std::nullopt);
    EXPECT_EQ(f.model->pagePhase.peek(), Phase(K::idle));
    EXPECT_FALSE(f.model->ended.peek());
    EXPECT_EQ(f.model->tabID.peek(), tab);

    // A page message during the outcome calls the fade-out off.
    f.model->finish(false, tab);
    f.clock->advance(1);
    // Even a message that takes no time is enough. The 5 seconds after it go well past the 2.4 a
    // fade-out and reset would need.
    f.elapsed({{"type", "up"}});
    f.clock->advance(5);
    EXPECT_TRUE(f.model->visible.peek());
    EXPECT_EQ(f.model->runPhase.peek(), Phase(K::done));
}

TEST(AgentCursorGlidePath, EndsOnTheTargetWithinItsDuration) {
    using P = MCPInputPlan::Point;
    // A target this close is reached in one step without delay.
    EXPECT_EQ(MCPAgentPresence::watchedGlide({0, 0}, {1, 1}, 0.5), (std::vector<MCPInputPlan::Move>{{{1, 1}, 0}}));
    struct Case { P to; double variation, seconds; };
    // The time is 0.22 plus the distance over 2200, held between 0.3 and 0.6. A distance of 100
    // gives 0.265 and is raised to 0.3, 600 gives about 0.493, and 3000 gives 1.58 and is cut to
    // 0.6. The variation does not alter it.
    for (const auto& c : std::vector<Case>{{{100, 0}, 0, 0.3}, {{480, 360}, 1, 0.22 + 600 / 2200.0}, {{3000, 0}, -2, 0.6}}) {
        auto steps = MCPAgentPresence::watchedGlide({0, 0}, c.to, c.variation);
        double total = 0;
        for (const auto& s : steps) total += s.delay;
        EXPECT_NEAR(total, c.seconds, 1e-9);
        // The count is rounded down: 0.3 / 0.016 is 18.75 and gives 18 steps. The delays still add
        // up to the full time, so they average slightly more than 0.016.
        EXPECT_EQ(steps.size(), static_cast<std::size_t>(c.seconds / 0.016));
        EXPECT_EQ(steps.back().point, c.to);
    }
    auto bent = MCPAgentPresence::watchedGlide({0, 0}, {100, 0}, 1);
    // Looks at the middle step, because the path has to end on the target whatever the bend.
    EXPECT_GT(bent[bent.size() / 2].point.y, 1) << "a variation away from 0.5 bends the path";
    auto straight = MCPAgentPresence::watchedGlide({0, 0}, {100, 0}, 0.5);
    EXPECT_NEAR(straight[straight.size() / 2].point.y, 0, 1e-9);
}
