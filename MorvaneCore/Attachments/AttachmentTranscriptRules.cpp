/*
 * Turns timed pieces of speech into one text of stamped paragraphs and wraps it, with the
 * recording's duration, as attachment content. The text is built first, and the reason for
 * stopping matters only when some text came out. Every time shown, in stamps, metadata and notes,
 * goes through clock. Nothing is kept between calls.
 */
#include "MorvaneCore/Attachments/AttachmentTranscriptRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::AttachmentTranscriptRules {

namespace {
// Casting a double outside the integer's range is undefined, so NaN and infinities become 0 and
// the rest is clamped before the cast. Fractions are dropped: 59.9 gives 59.
std::int64_t wholeSeconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(seconds), -9.0e15, 9.0e15));
}
}  // namespace

std::string clock(double value) {
    const std::int64_t whole = wholeSeconds(value);
    // Negative times show as "0:00".
    const std::int64_t s = std::max<std::int64_t>(whole, 0);
    if (whole < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s % 3600) / 60, s % 60);
}

std::string transcript(std::vector<Segment> segments) {
    // Segments may come in any order; those with equal starts keep the order they came in.
    std::stable_sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.start < b.start; });
    std::vector<std::string> paragraphs, pieces;
    // Minus infinity lets the first segment with text open a stamped paragraph, whatever its
    // start.
    double lastStamp = -std::numeric_limits<double>::infinity();
    auto finish = [&] {
        if (pieces.empty()) return;
        std::string p;
        for (std::size_t i = 0; i < pieces.size(); ++i) p += (i ? " " : "") + pieces[i];
        paragraphs.push_back(std::move(p));
        pieces.clear();
    };
    for (const auto& s : segments) {
        std::string text = Text::trimmingWhitespaceAndNewlines(s.text);
        if (text.empty()) continue;
        // The gap is measured from the last stamp, not from whole minutes: starts at 0, 75 and 130
        // give stamps at 0 and 75, since 130 is below 75 + 60.
        if (s.start >= lastStamp + stampEvery) {
            finish();
            pieces.push_back("[" + clock(s.start) + "]");
            lastStamp = s.start;
        }
        pieces.push_back(std::move(text));
    }
    finish();
    std::string out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) out += (i ? "\n" : "") + paragraphs[i];
    return out;
}

AttachmentContent content(const std::vector<Segment>& segments, double duration, double transcribed, std::optional<Stop> stop,
                          double wallLimit) {
    AttachmentContent c;
    c.metadata.push_back({"Duration", clock(duration)});
    std::string text = transcript(segments);
    if (text.empty()) {
        c.note = "No speech was heard in it.";
        return c;
    }
    c.sections.push_back({AttachmentSection::Role::text, "Transcript", std::nullopt, std::move(text)});
    if (stop == Stop::time) {
        // A limit of 600 reads "10 minutes", one of 45 reads "45 seconds".
        const std::string limit = wallLimit >= 60 ? std::to_string(wholeSeconds(wallLimit) / 60) + " minutes"
                                                  : std::to_string(wholeSeconds(wallLimit)) + " seconds";
        c.note = "Stopped after " + limit + ": transcribed 0:00\u2013" + clock(transcribed) + " of " + clock(duration) + ".";
    } else if (stop == Stop::length) {
        c.note = "Transcribed the first " + clock(transcribed) + " of " + clock(duration) + "; the rest wasn\u2019t transcribed.";
    }
    return c;
}

AttachmentContent noSoundTrack(double duration) {
    AttachmentContent c;
    c.metadata.push_back({"Duration", clock(duration)});
    c.note = "It has no sound track to transcribe.";
    return c;
}

}  // namespace morvane::AttachmentTranscriptRules
