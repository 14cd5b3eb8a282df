#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"

using namespace morvane;

namespace {

// Runs every turn of the default main context that is ready now.
void drainMainContext() {
    for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

class Counter : public Observable {
public:
    Observed<int> a{this, 0};
    Observed<int> b{this, 0};
    Observed<std::string> name{this, "start"};
    Observed<std::vector<int>> list{this};
};

}  // namespace

TEST(FoundationObservation, HandlerFiresOnceBeforeTheFirstChangeOfAReadProperty) {
    Counter c;
    int fired = 0, seenAtFire = -1;
    int read = withObservationTracking([&] { return c.a.get() + c.b(); }, [&] {
        ++fired;
        seenAtFire = c.a.peek();
    });
    EXPECT_EQ(read, 0);
    c.name = "unread";  // not read: nothing
    EXPECT_EQ(fired, 0);
    c.a = 0;  // equal: stored silently
    EXPECT_EQ(fired, 0);
    c.a = 5;
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seenAtFire, 0);  // called before the change is stored
    EXPECT_EQ(c.a.peek(), 5);
    c.b = 1;  // the first firing disarmed every key
    c.a = 6;
    EXPECT_EQ(fired, 1);
}

TEST(FoundationObservation, InPlaceChangesAndExplicitNotifyAlwaysFire) {
    Counter c;
    int fired = 0;
    withObservationTracking([&] { (void)c.list->size(); }, [&] { ++fired; });
    c.list.modify([](auto& v) { v.push_back(1); });
    EXPECT_EQ(fired, 1);
    withObservationTracking([&] { (void)c.list.get(); }, [&] { ++fired; });
    c.list.notify();
    EXPECT_EQ(fired, 2);
    c.list = std::vector<int>{1};  // equal to what it holds
    EXPECT_EQ(fired, 2);
}

TEST(FoundationObservation, NestedTrackingReportsToTheOuterScopeToo) {
    Counter c;
    int inner = 0, outer = 0;
    withObservationTracking([&] {
        (void)c.a.get();
        withObservationTracking([&] { (void)c.b.get(); }, [&] { ++inner; });
    }, [&] { ++outer; });
    c.b = 2;
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
    // A read outside any scope records nothing.
    (void)c.a.get();
    c.a = 3;
    EXPECT_EQ(outer, 1);
}

TEST(FoundationObservation, AChangeDuringTrackingIsNotReportedToIt) {
    Counter c;
    int fired = 0;
    withObservationTracking([&] {
        (void)c.a.get();
        c.a = 1;
    }, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    c.a = 2;  // armed once the tracked function returned
    EXPECT_EQ(fired, 1);
}

TEST(FoundationObservation, ADyingRegistrarDropsItsHandlers) {
    bool handlerAlive = true;
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> weak = guard;
    {
        Counter c;
        withObservationTracking([&] { (void)c.a.get(); }, [guard = std::move(guard)] {});
        EXPECT_FALSE(weak.expired());
    }
    handlerAlive = !weak.expired();
    EXPECT_FALSE(handlerAlive);
}

TEST(FoundationObservation, RepeatedReadsAndUnchangedKeysDoNotPileUp) {
    Counter c;
    // Re-tracking many times while only `b` changes must not grow what `a` holds without bound.
    std::weak_ptr<int> firstGuard;
    for (int round = 0; round < 2000; ++round) {
        auto guard = std::make_shared<int>(round);
        if (round == 0) firstGuard = guard;
        withObservationTracking([&] {
            for (int i = 0; i < 10; ++i) (void)c.a.get();
            (void)c.b.get();
        }, [guard] {});
        c.b = round + 1;
    }
    // Handlers that fired through `b` no longer hold what they captured.
    EXPECT_TRUE(firstGuard.expired());
}

TEST(FoundationObserveChanges, AppliesAtOnceThenOnlyChangedValues) {
    Counter c;
    std::vector<int> applied;
    int reads = 0;
    auto handle = observeChanges([&] { ++reads; return c.a() + c.b(); }, [&](int v) { applied.push_back(v); });
    EXPECT_EQ(applied, std::vector<int>{0});  // first step always applies

    c.a = 1;
    EXPECT_EQ(applied, std::vector<int>{0});  // re-read waits for the main loop
    drainMainContext();
    EXPECT_EQ(applied, (std::vector<int>{0, 1}));

    // A change that leaves the derived value equal calls nothing.
    c.a = 2;
    c.b = -1;
    drainMainContext();
    EXPECT_EQ(applied, (std::vector<int>{0, 1}));

    // A to B and back to A before the re-read calls nothing.
    c.a = 10;
    c.a = 2;
    drainMainContext();
    EXPECT_EQ(applied, (std::vector<int>{0, 1}));

    // Two properties changed in one turn: one re-read, one call.
    int readsBefore = reads;
    c.a = 100;
    c.b = 100;
    drainMainContext();
    EXPECT_EQ(reads, readsBefore + 1);
    EXPECT_EQ(applied, (std::vector<int>{0, 1, 200}));
    EXPECT_TRUE(handle.isActive());
}

TEST(FoundationObserveChanges, FollowsOnlyWhatTheLastReadTouched) {
    Counter c;
    int reads = 0;
    std::vector<std::string> applied;
    observeChanges([&] {
        ++reads;
        return c.a() > 0 ? c.name() : std::string("none");
    }, [&](const std::string& v) { applied.push_back(v); });
    c.name = "ignored";  // not read while a == 0
    drainMainContext();
    EXPECT_EQ(reads, 1);
    c.a = 1;
    drainMainContext();
    EXPECT_EQ(applied, (std::vector<std::string>{"none", "ignored"}));
    c.name = "seen";
    drainMainContext();
    EXPECT_EQ(applied, (std::vector<std::string>{"none", "ignored", "seen"}));
    c.a = 0;
    drainMainContext();
    int readsNow = reads;
    c.name = "unread again";
    drainMainContext();
    EXPECT_EQ(reads, readsNow);
    EXPECT_EQ(applied.back(), "none");
}

TEST(FoundationObserveChanges, StopsWhenCancelledOrWhenTheObservedObjectGoes) {
    Counter c;
    int applied = 0;
    {
        ObservationToken token = observeChanges([&] { return c.a(); }, [&](int) { ++applied; });
        EXPECT_TRUE(token.isActive());
        c.a = 1;
        drainMainContext();
        EXPECT_EQ(applied, 2);
        c.a = 2;  // scheduled, then the token goes before the re-read
    }
    drainMainContext();
    c.a = 3;
    drainMainContext();
    EXPECT_EQ(applied, 2);

    // Cancelling from inside apply.
    ObservationHandle self;
    int calls = 0;
    self = observeChanges([&] { return c.b(); }, [&](int v) { ++calls; if (v == 1) self.cancel(); });
    c.b = 1;
    drainMainContext();
    c.b = 2;
    drainMainContext();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(self.isActive());

    // Once the observed object is gone, so is the observation.
    auto owned = std::make_unique<Counter>();
    auto handle = observeChanges([&] { return owned->a(); }, [](int) {});
    EXPECT_TRUE(handle.isActive());
    owned.reset();
    EXPECT_FALSE(handle.isActive());

    // Reading nothing observable leaves nothing to observe.
    EXPECT_FALSE(observeChanges([] { return 1; }, [](int) {}).isActive());
}

TEST(FoundationObserveChanges, ApplyMayChangeWhatItObserves) {
    Counter c;
    std::vector<int> applied;
    ObservationToken token = observeChanges([&] { return c.a(); }, [&](int v) {
        applied.push_back(v);
        if (v < 3) c.a = v + 1;  // each change is picked up on a later turn
    });
    drainMainContext();
    EXPECT_EQ(applied, (std::vector<int>{0, 1, 2, 3}));
}

TEST(FoundationObserveChanges, UpdatesRerunWhateverTheyRead) {
    Counter c;
    std::vector<std::string> shown;
    {
        ObservationToken token = observeUpdates([&] { shown.push_back(c.name() + std::to_string(c.a())); });
        EXPECT_EQ(shown, std::vector<std::string>{"start0"});
        c.name = "x";
        c.a = 1;
        drainMainContext();
        EXPECT_EQ(shown, (std::vector<std::string>{"start0", "x1"}));
        c.list.notify();  // not read
        drainMainContext();
        EXPECT_EQ(shown.size(), 2u);
    }
    c.a = 2;
    drainMainContext();
    EXPECT_EQ(shown.size(), 2u);
}
