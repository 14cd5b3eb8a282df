#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"

// What a transcribed recording becomes: paragraphs stamped at least a minute apart, its
// duration, and a note when the transcription stopped short.
namespace morvane::AttachmentTranscriptRules {

inline constexpr double maxSeconds = 3600;
inline constexpr double maxWallSeconds = 600;
inline constexpr double stampEvery = 60;

struct Segment {
    std::string text;
    double start = 0;  // seconds from the start of the recording
    bool operator==(const Segment&) const = default;
};

enum class Stop { length, time };

// "0:59", "59:59", "1:02:05".
std::string clock(double seconds);
std::string transcript(std::vector<Segment> segments);
AttachmentContent content(const std::vector<Segment>& segments, double duration, double transcribed, std::optional<Stop> stop,
                          double maxWallSeconds = AttachmentTranscriptRules::maxWallSeconds);
AttachmentContent noSoundTrack(double duration);

}  // namespace morvane::AttachmentTranscriptRules
