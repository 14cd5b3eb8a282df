/*
 * Checks the rules that turn an agent's run, messages and tools into what is drawn: the cursor's
 * phases and their look, the places it shows, and the state, motion and colours of the glow.
 * Tables of inputs and expected results are walked by loops that call the two rule namespaces and
 * compare. A bare kind in a table converts to a phase, while a failure is built by its own factory
 * because it can carry an action. The tests share no mutable state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileAgentCursor.h"
#include "MorvaneCore/Agent/MobileAgentGlow.h"

using namespace morvane;
namespace C = morvane::MobileAgentCursor;
namespace G = morvane::MobileAgentGlow;
using K = C::Phase::Kind;

namespace {
// Gives a fixed, distinct id for each number: id(1) is 00000001-0000-4000-8000-000000000000. The
// padded eight digits and the 28 fixed characters make 36, so the buffer of 37 just fits the
// terminator.
UUID id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
}  // namespace

TEST(AgentCursorPresentation, EachPhaseHasItsTagTintMarkStyleAndGlow) {
    struct Case { C::Phase phase; std::string tag; C::Tint tint; C::Mark mark; C::TagStyle style; bool glows; };
    using T = C::Tint;
    using M = C::Mark;
    using S = C::TagStyle;
    // Paused is the one row without a glow. The last row keeps its trailing space, since an empty
    // action still counts as an action and does not fall back to the general sentence.
    for (const auto& c : std::vector<Case>{
             {K::idle, "Morvane", T::agent, M::none, S::filled, true},
             {K::move, "Morvane", T::agent, M::none, S::filled, true},
             {K::point, "Morvane", T::agent, M::none, S::filled, true},
             {K::click, "Clicking", T::agent, M::none, S::filled, true},
             {K::type, "Typing", T::agent, M::none, S::filled, true},
             {K::drag, "Dragging", T::agent, M::none, S::filled, true},
             {K::scroll, "Scrolling", T::agent, M::none, S::filled, true},
             {K::read, "Reading", T::agent, M::none, S::filled, true},
             {K::think, "Thinking", T::agent, M::dots, S::filled, true},
             {K::ask, "Waiting for your OK", T::agent, M::rainbowDot, S::rainbowOutline, true},
             {K::blocked, "Needs you", T::blocked, M::hand, S::filled, true},
             {K::done, "Done", T::done, M::check, S::filled, true},
             {K::paused, "You have control", T::paused, M::pause, S::quiet, false},
             {C::Phase::failed(), "Something went wrong", T::failed, M::warning, S::filled, true},
             {C::Phase::failed("drag"), "Could not drag", T::failed, M::warning, S::filled, true},
             {C::Phase::failed(""), "Could not ", T::failed, M::warning, S::filled, true},
         }) {
        EXPECT_EQ(C::tag(c.phase), c.tag);
        EXPECT_EQ(C::tint(c.phase), c.tint) << c.tag;
        EXPECT_EQ(C::mark(c.phase), c.mark) << c.tag;
        EXPECT_EQ(C::tagStyle(c.phase), c.style) << c.tag;
        EXPECT_EQ(C::glows(c.phase), c.glows) << c.tag;
    }
    // Equality takes in the action, and an empty action differs from none.
    EXPECT_EQ(C::Phase::failed("a"), C::Phase::failed("a"));
    EXPECT_NE(C::Phase::failed("a"), C::Phase::failed());
    EXPECT_NE(C::Phase::failed(""), C::Phase::failed());
}

TEST(AgentCursorPresentation, MessagesToolsAndFailedActionsGivePhases) {
    struct Case { std::string kind; std::optional<std::string> cursor; bool drag; std::optional<C::Phase> expected; };
    // A scroll cursor outranks the message kind, so a press with scroll-down is a scroll. Matching
    // is case-sensitive: Scroll-up is not recognised and the press stays a click. The flag marks a
    // drag under way, turning a move into a drag, while a release then goes back to pointing.
    for (const auto& c : std::vector<Case>{
             {"press", "scroll-down", false, K::scroll},
             {"whatever", "scroll-up", false, K::scroll},
             {"move", "pointer", false, K::move},
             {"move", std::nullopt, true, K::drag},
             {"down", std::nullopt, false, K::drag},
             {"up", std::nullopt, true, K::point},
             {"press", std::nullopt, false, K::click},
             {"type", std::nullopt, false, K::type},
             {"key", std::nullopt, false, std::nullopt},
             {"Move", std::nullopt, false, std::nullopt},
             {"press", "Scroll-up", false, K::click},
         })
        EXPECT_EQ(C::phase(c.kind, c.cursor, c.drag), c.expected) << c.kind;

    // On arrival a move settles into pointing, but a drag stays a drag.
    EXPECT_EQ(C::arrived(K::move), C::Phase(K::point));
    EXPECT_EQ(C::arrived(K::drag), C::Phase(K::drag));
    for (auto tool : {"read_text", "find", "snapshot"}) EXPECT_EQ(C::phase(std::string_view(tool)), C::Phase(K::read));
    // With a single argument the name is a tool's, so click gives no phase here although a press
    // message does.
    EXPECT_EQ(C::phase(std::string_view("click")), std::nullopt);

    struct Word { std::optional<std::string> kind, word; };
    // Several kinds fold into one word, such as fill and key into type. A missing kind and wait
    // give no word.
    for (const auto& w : std::vector<Word>{{std::nullopt, std::nullopt}, {"click", "click"}, {"double_click", "click"},
                                           {"select", "click"}, {"fill", "type"}, {"key", "type"}, {"type", "type"},
                                           {"scroll", "scroll"}, {"drag", "drag"}, {"wait", std::nullopt}})
        EXPECT_EQ(C::failedAction(w.kind), w.word) << w.kind.value_or("none");
}

TEST(AgentCursorPresentation, RunPhaseRanksFailureTakeOverConfirmAsk) {
    struct Case { bool running, takenOver, confirming, asking, failed; std::optional<C::Phase> expected; };
    // Each row sets lower-ranked flags too where it can show the order: failure counts even after
    // the run stops, a stopped run otherwise gives nothing despite its other flags, take-over
    // beats confirming, and confirming beats asking.
    for (const auto& c : std::vector<Case>{
             {false, false, true, true, false, std::nullopt},
             {false, false, true, true, true, C::Phase::failed()},
             {true, true, true, false, false, K::paused},
             {true, false, true, true, false, K::ask},
             {true, false, false, true, false, K::blocked},
             {true, false, false, false, false, std::nullopt},
         })
        EXPECT_EQ(C::runPhase(c.running, c.takenOver, c.confirming, c.asking, c.failed), c.expected);
}

TEST(AgentCursorPresentation, WhereItIsDrawnAndWhatTheSettingHides) {
    const UUID a = id(1), b = id(2), agent = id(3);
    // When the third id is present, the first must equal it and the second has no say. When it is
    // absent, the second stands in, but only if the flag is true.
    EXPECT_TRUE(C::drawn(agent, a, agent, false));
    EXPECT_FALSE(C::drawn(a, a, agent, true));
    EXPECT_FALSE(C::drawn(a, a, std::nullopt, false));
    EXPECT_TRUE(C::drawn(a, a, std::nullopt, true));
    EXPECT_FALSE(C::drawn(b, a, std::nullopt, true));
    // Two absent ids count as a match.
    EXPECT_TRUE(C::drawn(std::nullopt, std::nullopt, std::nullopt, true));
    // The ids match, yet a false last argument still hides the cursor.
    EXPECT_FALSE(C::drawn(agent, a, agent, true, false));
    EXPECT_FALSE(C::shown({}, a, std::nullopt, true));
    EXPECT_TRUE(C::shown({b, a}, a, std::nullopt, true));
    EXPECT_EQ(C::endedOn(agent, a), agent);
    EXPECT_EQ(C::endedOn(std::nullopt, a), a);
    EXPECT_TRUE(C::plays(true, true));
    EXPECT_FALSE(C::plays(true, false));

    for (auto part : C::allParts) {
        // The page glow and the chat steps stay even with the setting off; every other part hides.
        const bool hidable = part != C::Part::pageGlow && part != C::Part::chatSteps;
        EXPECT_EQ(C::hides(part, false), hidable);
        EXPECT_FALSE(C::hides(part, true));
    }
    // A missing value or one of another type reads as on; of these inputs only a JSON false turns
    // it off.
    EXPECT_TRUE(C::Setting::read(std::nullopt));
    EXPECT_TRUE(C::Setting::read(Json(1)));
    EXPECT_TRUE(C::Setting::read(Json("true")));
    EXPECT_FALSE(C::Setting::read(Json(false)));
    EXPECT_EQ(C::Setting::title, "Show the agent\u2019s cursor");
}

TEST(AgentGlowRules, StateFadesAndActions) {
    using S = G::State;
    using N = MobileAgentRuns::NeedsYou;
    struct Case { std::optional<G::Run> run; bool enabled; S expected; };
    // Disabled gives off even for an ended run. A true second argument to working also gives off,
    // though that run is waiting for an answer.
    for (const auto& c : std::vector<Case>{
             {G::Run::ended(), false, S::off},
             {std::nullopt, true, S::off},
             {G::Run::ended(), true, S::done},
             {G::Run::working(N::answer(), true), true, S::off},
             {G::Run::working(std::nullopt, false), true, S::thinking},
             {G::Run::working(N::download(), false), true, S::needsYou},
         })
        EXPECT_EQ(G::state(c.run, c.enabled), c.expected);
    EXPECT_FALSE(G::fadesOut(S::needsYou, S::done));
    EXPECT_TRUE(G::fadesOut(S::done, S::done));
    EXPECT_TRUE(G::fadesOut(S::thinking, S::done));
    EXPECT_FALSE(G::moves(S::needsYou, false));
    EXPECT_TRUE(G::moves(S::done, false));
    // A true second argument stops movement in every state, including done, which moves without
    // it.
    for (auto s : {S::off, S::thinking, S::needsYou, S::done}) EXPECT_FALSE(G::moves(s, true));
    for (auto k : {"down", "press", "type", "key"}) EXPECT_TRUE(G::isAction(k));
    for (auto k : {"move", "drag", "double", "chars", "cursor", "Press"}) EXPECT_FALSE(G::isAction(k)) << k;
    EXPECT_DOUBLE_EQ(G::glowReach, 6.5);
    EXPECT_EQ(G::Colour::hex(0xFF7A4FD6), G::violet);
}

TEST(AgentGlowRules, PaintSegmentsWindowAndHead) {
    auto [head, headOpacity] = G::paint(1);
    EXPECT_EQ(head, G::Colour::hex(0xB26BFF));
    EXPECT_EQ(headOpacity, 1);
    // Positions below zero clamp to the tail's colour and zero opacity.
    for (double at : {0.0, -3.0}) {
        auto [tail, tailOpacity] = G::paint(at);
        EXPECT_EQ(tail, G::Colour::hex(0xFF6B6B));
        EXPECT_EQ(tailOpacity, 0);
    }
    auto [mid, midOpacity] = G::paint(0.5);
    EXPECT_GT(midOpacity, 0.45);
    EXPECT_LT(midOpacity, 0.8);
    // Halfway, the green channel must lie strictly between the bytes B5 and DE of these two
    // colours, so the colour is a blend and not either one.
    EXPECT_GT(mid.green, G::Colour::hex(0xFFB547).green);
    EXPECT_LT(mid.green, G::Colour::hex(0x4ADE9A).green);

    auto plain = G::segments(24, 0);
    // Stops the test here on a wrong count, before front() could touch an empty list.
    ASSERT_EQ(plain.size(), 24u);
    EXPECT_DOUBLE_EQ(plain.front().to, 1.0 / 24);
    // The offset is a fraction of one piece. Cuts fall at 0.25/24, 1.25/24 and so on to 23.25/24,
    // which leaves a short piece at each end and 23 full ones between: 25 in all.
    auto shifted = G::segments(24, 0.25);
    ASSERT_EQ(shifted.size(), 25u);
    EXPECT_DOUBLE_EQ(shifted.front().to, 0.25 / 24);
    EXPECT_DOUBLE_EQ(shifted.back().from, 23.25 / 24);
    EXPECT_DOUBLE_EQ(shifted.back().to, 1);
    // The colour is taken at the piece's middle: piece 3 runs from 2.25/24 to 3.25/24, so it is
    // painted as at 2.75/24.
    EXPECT_EQ(shifted[3].colour, G::paint((shifted[3].from + shifted[3].to) / 2).first);
    EXPECT_TRUE(G::segments(0, 0).empty());
    // With a count of zero, a nonzero offset still gives one piece over the whole range, while a
    // zero offset gives none.
    auto whole = G::segments(0, 0.5);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].from, 0);
    EXPECT_EQ(whole[0].to, 1);

    // The segment's end at 1 lands on 0.5. Its length 1/3 times the window's 1/3 is 1/9, halved to
    // 1/18, so it starts at 1/2 - 1/18 = 4/9. Thirds are inexact in binary, hence the tolerance.
    auto [start, end] = G::window(G::Segment{2.0 / 3, 1, {}, 1}, 0, 1.0 / 3);
    EXPECT_NEAR(start, 4.0 / 9, 1e-12);
    EXPECT_NEAR(end, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(G::head(4), 0);
    EXPECT_DOUBLE_EQ(G::head(5), 0.25);
    // A lap is 4 long and negative input wraps upwards: -1 gives 0.75, where a plain fmod would
    // leave -0.25.
    EXPECT_DOUBLE_EQ(G::head(-1), 0.75);
}
