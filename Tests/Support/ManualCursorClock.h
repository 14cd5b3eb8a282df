#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include <glib.h>

#include "MorvaneKit/Agent/CursorClock.h"
#include "MorvaneKit/Platform/ResumeOnce.h"

namespace morvane::test {

// A clock moved by hand: waits end when the test moves time past them.
class ManualClock final : public CursorClock {
public:
    double now = 0;

    Task<void> wait(double seconds) override {
        const double at = now + seconds;
        auto enlist = [this, at](ResumeOnce<void> once) { pending_.push_back({at, std::move(once)}); };
        (void)co_await withResumeOnce<void>(enlist);
    }

    // Moves time from deadline to deadline until `done` holds; false when nothing is left to wait for.
    bool runUntil(const std::function<bool()>& done, double limit = 30) {
        settle();
        while (!done()) {
            std::erase_if(pending_, [](const Pending& p) { return p.once.isSpent(); });
            if (pending_.empty() || now > limit) return false;
            double next = pending_.front().at;
            for (const auto& p : pending_) next = std::min(next, p.at);
            fire(std::max(now, next));
        }
        return true;
    }
    // Ends the earliest pending waits; false when there are none.
    bool fireNext() {
        std::erase_if(pending_, [](const Pending& p) { return p.once.isSpent(); });
        if (pending_.empty()) return false;
        double next = pending_.front().at;
        for (const auto& p : pending_) next = std::min(next, p.at);
        fire(std::max(now, next));
        return true;
    }
    void advance(double seconds) {
        const double end = now + seconds;
        runUntil([&] {
            for (const auto& p : pending_)
                if (!p.once.isSpent() && p.at <= end) return false;
            return true;
        });
        now = std::max(now, end);
    }

private:
    struct Pending {
        double at;
        ResumeOnce<void> once;
    };
    void fire(double at) {
        now = at;
        auto due = pending_;
        std::erase_if(pending_, [&](const Pending& p) { return p.at <= now; });
        for (const auto& p : due)
            if (p.at <= now) p.once.resume();
        settle();
    }
    static void settle() {
        while (g_main_context_iteration(nullptr, FALSE)) {}
    }
    std::vector<Pending> pending_;
};

}  // namespace morvane::test
