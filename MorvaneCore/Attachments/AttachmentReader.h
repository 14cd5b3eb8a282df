#pragma once
#include <expected>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"
#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Foundation/AttachmentReadError.h"

namespace morvane {

// Turns the bytes of one file of its formats into content. A file recognised as bad or
// unsupported is an error value; anything else thrown is caught by the registry. Readers
// keep no state between calls and block while they work: callers run them off the main
// thread.
class AttachmentReader {
public:
    virtual ~AttachmentReader() = default;
    virtual std::vector<AttachmentFormat> formats() const = 0;
    virtual std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                                       AttachmentFormat format) const = 0;
    // The registry boxes every read in `AttachmentLimits::maxReadSeconds`; a reader that keeps
    // its own limit and notes where it stopped says so here.
    virtual bool keepsItsOwnTime() const { return false; }
};

}  // namespace morvane
