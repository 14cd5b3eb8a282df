#pragma once

namespace morvane {

// When a page whose web process does not answer is ended: one rule for a page whose tab or window
// closed and for a page that leaves the view waiting on it (a form's check). The page is looked at
// every `lookEveryMs`; these are the facts of one look.
namespace HungPageRule {

constexpr unsigned lookEveryMs = 3000;
// A lone page that has not gone by the last look is ended: a handler that keeps yielding would
// keep its web process for as long as the program runs.
constexpr int looksAtMostByDefault = 7;
// Looks in a row through which a lone page's process left a script unanswered.
constexpr int unansweredLooksWhenAlone = 2;

struct Facts {
    int looks = 0;            // this one included
    int unansweredLooks = 0;  // in a row, while nothing it shows waits on the user
    bool engineSaysUnresponsive = false;
    // Another open page has its page in the same web process (a window and its opener); a page
    // that is closing too does not count, so closing pages never wait on each other.
    bool sharedWithAnOpenPage = false;
    bool closing = false;  // its tab or window closed
};

enum class Verdict {
    wait,                   // look again
    end,                    // end its web process
    endAndReloadTheOthers,  // end it; the open pages it froze load their addresses again in a new one
    never,                  // it is not ended for this: look no more
};

// A lone page is ended once its process stopped answering (the engine's word, or a script left
// unanswered through two looks), or at the last look. A process another open page has is ended
// only for a closing page whose own unload kept it from answering through every look of the
// close's time, which freezes every page there; for a page still open, never.
Verdict verdict(const Facts& facts, int looksAtMost = looksAtMostByDefault);

// The last look the program uses; tests that must see a page ended before it raise it.
int& looksAtMost();

}  // namespace HungPageRule

}  // namespace morvane
