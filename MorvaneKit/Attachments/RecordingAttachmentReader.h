#pragma once
#include <filesystem>
#include <string>

#include "MorvaneCore/Attachments/AttachmentReader.h"
#include "MorvaneCore/Attachments/AttachmentTranscriptRules.h"

namespace morvane {

// Audio and video files become a transcript made on this machine: the sound track of the first
// `maxSeconds` is decoded and handed to the on-device recogniser, which gets `maxWallSeconds`.
// Each read works in a private temporary folder of its own, removed when it ends.
class RecordingAttachmentReader : public AttachmentReader {
public:
    explicit RecordingAttachmentReader(double maxSeconds = AttachmentTranscriptRules::maxSeconds,
                                       double maxWallSeconds = AttachmentTranscriptRules::maxWallSeconds, std::string locale = {});

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::audio, AttachmentFormat::video}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
    bool keepsItsOwnTime() const override { return true; }

    // The folder the reads' folders are made in: this user's own, never the shared /tmp.
    static std::filesystem::path temporaryRoot();
    // "source." and the name's lower-cased extension, or "mov" for video and "m4a" otherwise.
    static std::string sourceName(std::string_view name, AttachmentFormat format);

private:
    double maxSeconds_;
    double maxWallSeconds_;
    std::string locale_;
};

}  // namespace morvane
