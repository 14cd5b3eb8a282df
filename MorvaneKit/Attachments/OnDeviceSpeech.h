#pragma once
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Attachments/AttachmentTranscriptRules.h"

namespace morvane {

// Speech to text on this machine only, with the recogniser's installed language models.
namespace OnDeviceSpeech {

// Sound the recogniser takes: 16-bit little-endian mono samples at this rate.
inline constexpr int sampleRate = 16000;

struct Model {
    std::filesystem::path acoustic, language, dictionary;
};

// The installed model for the locale ("de_DE", "en-US"): its own language's when there is one,
// else US English when that is installed; none when neither is.
std::optional<Model> model(const std::string& locale);
// The locale's name for itself ("Deutsch (Deutschland)"), or the identifier.
std::string displayName(const std::string& locale);
// The user's language from the environment, as "en_US"; "en_US" when none is set.
std::string currentLocale();

struct Transcription {
    std::vector<AttachmentTranscriptRules::Segment> segments;
    // Where the recording stood when the time ran out; none when it was transcribed to the end.
    std::optional<double> reached;
};

// Transcribes a file of samples. `timeUp` is asked between pieces of sound; once it says yes
// the work stops and what was heard until then stands.
std::expected<Transcription, AttachmentReadError> transcribe(const std::filesystem::path& samples, const std::string& locale,
                                                            const std::function<bool()>& timeUp);

}  // namespace OnDeviceSpeech

}  // namespace morvane
