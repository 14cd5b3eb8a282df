#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

class AttachmentReaders;

// Reads its formats in a child process of its own, the reader program, which reads with the
// in-process readers and hands the content back over a pipe. The child has bounded memory and
// processor time and no network, so a file built to exhaust a parser costs a failed read, never
// this process.
class ChildAttachmentReader : public AttachmentReader {
public:
    struct Limits {
        std::chrono::seconds seconds{60};             // how long the read may take
        std::uint64_t memoryBytes = 1ull << 30;       // the child's address space
        std::chrono::milliseconds grace{30'000};      // past `seconds`, before a child still reading is stopped
    };

    // Exit codes of the reader program besides 0.
    static constexpr int badRequest = 2;
    static constexpr int outOfMemory = 3;

    // `command` stands in for the reader program (tests); empty: the reader program.
    ChildAttachmentReader(std::vector<AttachmentFormat> formats, Limits limits, std::vector<std::string> command = {})
        : formats_(std::move(formats)), limits_(limits), command_(std::move(command)) {}

    std::vector<AttachmentFormat> formats() const override { return formats_; }
    // Blocks while the child reads; callable on any thread, the main one included.
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
    // The child keeps the readers' own limits; this side only stops a child that overruns them.
    bool keepsItsOwnTime() const override { return true; }

    // The reader program: beside this program, in the installed layout's folder for it, or in the build.
    static std::optional<std::filesystem::path> program();

    // The reader program's side: one request read from `in`, its content written to `out` as one
    // line. Returns the exit code.
    static int serve(int in, int out);

private:
    std::vector<AttachmentFormat> formats_;
    Limits limits_;
    std::vector<std::string> command_;
};

// What the reader program reads with: the core readers and this platform's PDF, picture and
// recording readers, in this process.
const AttachmentReaders& inProcessAttachmentReaders();

// What the application reads with: the core readers, with every reader of a complex outside
// format (office documents, mail, PDF, pictures, recordings) in a child process.
const AttachmentReaders& platformAttachmentReaders();

}  // namespace morvane
