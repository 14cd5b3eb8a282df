#pragma once
#include <string>

namespace morvane {

// The one error of readers and office-format code: a finished sentence meant for the user
// and the model alike, passed on unchanged by callers.
struct AttachmentReadError {
    std::string message;

    AttachmentReadError() = default;
    explicit AttachmentReadError(std::string text) : message(std::move(text)) {}
    const std::string& description() const { return message; }
    bool operator==(const AttachmentReadError&) const = default;
};

}  // namespace morvane
