#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// Readers by format. Reading through the registry never fails: whatever goes wrong comes
// back as content with no sections and a note saying why.
class AttachmentReaders {
public:
    AttachmentReaders() = default;
    explicit AttachmentReaders(const std::vector<std::shared_ptr<const AttachmentReader>>& readers);

    // The core readers, built once.
    static const AttachmentReaders& foundation();

    // The last reader registered for a format wins.
    void add(std::shared_ptr<const AttachmentReader> reader);
    // Tests shorten the box; readers that keep their own time are not boxed.
    void setTimeBox(std::chrono::milliseconds limit) { boxLimit_ = limit; }
    std::shared_ptr<const AttachmentReader> reader(AttachmentFormat format) const;
    bool canRead(AttachmentFormat format) const { return reader(format) != nullptr; }

    AttachmentContent read(std::string_view bytes, std::string_view name, AttachmentFormat format) const;
    // The entry's full name and content; nothing when the bytes are no zip or hold no such entry.
    std::optional<std::pair<std::string, AttachmentContent>> readEntry(std::string_view path, std::string_view zipBytes) const;

private:
    std::map<AttachmentFormat, std::shared_ptr<const AttachmentReader>> byFormat_;
    std::chrono::milliseconds boxLimit_{static_cast<std::int64_t>(AttachmentLimits::maxReadSeconds * 1000)};
};

}  // namespace morvane
