#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// The decisions the transcript's views make from a turn and the run, kept apart from the
// widgets so they read the same everywhere.
namespace MacTranscriptRules {

// Whether the bottom marker lies within the follow slack of the visible area.
bool atBottom(double markerTop, double visibleHeight);
// The status line shows while the chat runs and no step of its last turn is running.
bool showsStatusLine(bool running, bool lastTurnHasRunningStep);

// How long the turn has worked: until now while live, else until its end (or now without one).
double elapsed(Date startedAt, std::optional<Date> endedAt, Date now, bool live);

struct AnswerFold {
    bool mayFold = false;
    bool folded = false;
    bool operator==(const AnswerFold&) const = default;
};
// Never while live; the last turn above 120 counted lines, an earlier one above 30.
AnswerFold answerFold(std::string_view answer, bool isLast, bool live, bool expanded);
struct MessageFold {
    bool mayFold = false;
    bool folded = false;
    int lines = 0;
    bool operator==(const MessageFold&) const = default;
};
MessageFold messageFold(std::string_view message, bool expanded);

// The edit button shows while the chat does not run and no local agent program is chosen.
bool showsEdit(bool chatRuns, bool localAgent);
// A failed turn's stop card acts only on the last turn, with no run going, before it was settled.
bool stopCardLive(bool isLast, bool running, bool settled);

// The status line's bright band: its leading edge runs from 40 before the text to 40 past
// it once every 1.6 s, in step for every line on screen.
double shineOffset(double secondsSinceReference, double textWidth);

// A time of day in the locale's short time style ("14:05", "2:05 PM"), in the system's zone.
std::string shortTime(Date date, std::string_view localeID = "");

}  // namespace MacTranscriptRules

}  // namespace morvane
