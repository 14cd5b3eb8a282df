/*
 * Judges one look at an unanswering page from its facts alone.
 */
#include "MorvaneKit/Browser/HungPageRule.h"

namespace morvane::HungPageRule {

Verdict verdict(const Facts& facts, int looksAtMost) {
    if (facts.sharedWithAnOpenPage) {
        if (!facts.closing) return Verdict::never;
        return facts.unansweredLooks >= looksAtMost ? Verdict::endAndReloadTheOthers : Verdict::wait;
    }
    const bool stopped = facts.engineSaysUnresponsive || facts.unansweredLooks >= unansweredLooksWhenAlone;
    // With the default of 7, even a lone page that still answers is ended at its seventh look.
    return stopped || facts.looks >= looksAtMost ? Verdict::end : Verdict::wait;
}

int& looksAtMost() {
    static int last = looksAtMostByDefault;
    return last;
}

}  // namespace morvane::HungPageRule
