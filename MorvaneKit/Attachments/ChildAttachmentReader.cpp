/*
 * Parses attachments in a separate process and holds both ends of that exchange: read() and
 * runChild in the calling process, serve() in the child. A request is one line of JSON with name,
 * format and byte count, followed by the raw bytes; the answer is one line of JSON. The way the
 * child ends is sorted into an Ending, which read() turns into content or a message for the user.
 * Of the two registries at the end, serve() has to use the in-process one, as the other would
 * start a further child.
 */
#include "MorvaneKit/Attachments/ChildAttachmentReader.h"

#include <csignal>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Attachments/AttachmentImageRules.h"
#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/AttachmentTranscriptRules.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Attachments/ImageAttachmentReader.h"
#include "MorvaneKit/Attachments/PDFAttachmentReader.h"
#include "MorvaneKit/Attachments/RecordingAttachmentReader.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/DescriptorIO.h"
#include "MorvaneKit/Platform/ReaderProgramPath.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

enum class Ending { read, couldNotStart, tooSlow, outOfMemory, broke };

// The content is set exactly when the ending is read; ChildAttachmentReader::read relies on that
// and takes it without checking.
struct Outcome {
    Ending ending = Ending::broke;
    std::optional<AttachmentContent> content;
};

// Meant for a child that did not succeed. The reader program's own exit code is looked at first,
// then the signals; other signals and codes, such as a crash in a parser, count as broke.
Ending endingOf(const ExitStatus& status) {
    if (status.code == ChildAttachmentReader::outOfMemory) return Ending::outOfMemory;
    // The kernel sends SIGXCPU at the soft limit on processor time and SIGKILL at the hard one.
    if (status.signal == SIGXCPU || status.signal == SIGKILL) return Ending::tooSlow;
    // Allocators that find no memory abort.
    if (status.signal == SIGABRT || status.signal == SIGTRAP) return Ending::outOfMemory;
    return Ending::broke;
}

// The request, the child's one line of answer, and how it ended.
Task<std::expected<std::pair<std::optional<std::string>, ExitStatus>, PlatformError>> exchange(ChildProcess* child,
                                                                                              std::string request) {
    // A child that stops reading early is judged by how it ended, not by the broken pipe.
    auto written = co_await child->write(std::move(request));
    (void)written;
    // Ends the child's input, so a child expecting more bytes than were sent gets a short read
    // instead of waiting forever.
    child->closeStandardInput();
    // The answer is read before waiting for the exit: a long one can fill the pipe, and the child
    // could not exit until somebody drains it.
    auto line = co_await child->readLine(ChildProcess::Stream::standardOutput);
    auto status = co_await child->wait();
    if (!status) co_return std::unexpected(status.error());
    std::optional<std::string> answer = line ? std::move(*line) : std::nullopt;
    co_return std::make_pair(std::move(answer), *status);
}

Task<Outcome> runChild(std::vector<std::string> command, std::string request, ChildAttachmentReader::Limits limits) {
    ChildProcessSpec spec(std::move(command));
    // The processor limit below follows from the wall time: 60 seconds allow 2 * 60 + 30 = 150
    // seconds.
    spec.limits.addressSpaceBytes = limits.memoryBytes;
    // Processor time past twice the wall time is a loop, not a read.
    spec.limits.cpuSeconds = std::uint64_t(2 * limits.seconds.count() + 30);
    spec.limits.noNetwork = true;
    // Each malloc arena reserves address space: a few keep the bound about memory in use.
    spec.environment["MALLOC_ARENA_MAX"] = "2";
    // Text recognition's worker threads spin while they wait; on a busy machine one thread reads
    // a picture several times faster than a team of them.
    spec.environment["OMP_THREAD_LIMIT"] = "1";
    spec.onStderrLine = [](std::string_view) {};
    auto started = ChildProcess::start(std::move(spec));
    if (!started) co_return Outcome{Ending::couldNotStart, std::nullopt};
    std::unique_ptr<ChildProcess> child = std::move(*started);
    auto talk = exchange(child.get(), std::move(request));
    // With the default limits the deadline is 60 + 30 = 90 seconds. The grace gives the readers in
    // the child time to stop at their own limit and still answer.
    auto answered = co_await withDeadline(limits.seconds + limits.grace, "Reading", std::move(talk));
    if (!answered) {
        child->kill();
        // Waiting after the kill collects the exit status, so no zombie process stays behind.
        auto ended = co_await child->wait();
        (void)ended;
        co_return Outcome{Ending::tooSlow, std::nullopt};
    }
    // The outer result was the deadline's; this one tells whether the exchange itself worked.
    if (!*answered) co_return Outcome{Ending::broke, std::nullopt};
    auto& [line, status] = **answered;
    // A failed exit outweighs any line that was received, and a clean exit without a line counts
    // as broke.
    if (!status.succeeded() || !line) co_return Outcome{status.succeeded() ? Ending::broke : endingOf(status), std::nullopt};
    try {
        auto parsed = parseJson(*line);
        if (!parsed) co_return Outcome{Ending::broke, std::nullopt};
        // get() throws when valid JSON has the wrong shape, which the handler below turns into
        // broke.
        co_return Outcome{Ending::read, parsed->get<AttachmentContent>()};
    } catch (const std::exception&) {
        co_return Outcome{Ending::broke, std::nullopt};
    }
}

using DescriptorIO::readAll;
using DescriptorIO::writeAll;

}  // namespace

std::expected<AttachmentContent, AttachmentReadError> ChildAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                  AttachmentFormat format) const {
    std::vector<std::string> command = command_;
    if (command.empty()) {
        auto found = program();
        if (!found) return std::unexpected(AttachmentReadError("Couldn\u2019t read it: Morvane\u2019s file reader is missing."));
        command = {found->string()};
    }
    const Json header = {{"name", std::string(name)}, {"format", format}, {"size", bytes.size()}};
    // Without indentation the header is a single line, and a newline in the name is escaped, so
    // the first raw newline marks where the bytes begin. Invalid UTF-8 in the name is replaced,
    // where the default would throw.
    std::string request = header.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    request.append(bytes);

    // On a main context of its own, so that a worker thread and the main thread alike can wait here.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    std::optional<Outcome> outcome;
    // The callback writes to a local variable, so the loop below must not end before it has run.
    spawn(runChild(std::move(command), std::move(request), limits_), [&outcome](Outcome o) { outcome = std::move(o); });
    while (!outcome) g_main_context_iteration(context, TRUE);
    // Runs whatever is still ready on this context before it is taken down.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);

    switch (outcome->ending) {
    case Ending::read: return std::move(*outcome->content);
    case Ending::couldNotStart: return std::unexpected(AttachmentReadError("Couldn\u2019t read it: Morvane\u2019s file reader didn\u2019t start."));
    case Ending::tooSlow:
        return std::unexpected(AttachmentReadError("Reading it took longer than " + std::to_string(limits_.seconds.count()) +
                                                   " seconds, so Morvane stopped."));
    case Ending::outOfMemory:
        return std::unexpected(AttachmentReadError("Reading it needed more memory than Morvane gives one file, so Morvane stopped."));
    case Ending::broke: break;
    }
    return std::unexpected(AttachmentReadError("Morvane\u2019s file reader stopped on it: it may be damaged."));
}

std::optional<fs::path> ChildAttachmentReader::program() { return readerProgramPath(); }

int ChildAttachmentReader::serve(int in, int out) {
    // A failed allocation ends the process at once with the code that endingOf recognises, without
    // unwinding through a parser that might swallow the exception.
    std::set_new_handler([] { _exit(outOfMemory); });
    // What the parsers say about a file goes nowhere: the answer is the content.
    if (int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    std::string line;
    // Reads byte by byte so that nothing after the newline is consumed, as the file's bytes follow
    // directly. The length cap keeps a header without a newline from growing without end.
    for (char c; line.size() < 65536;) {
        if (!readAll(in, &c, 1)) return badRequest;
        if (c == '\n') break;
        line += c;
    }
    std::string name;
    std::optional<AttachmentFormat> format;
    std::size_t size = 0;
    try {
        // Unreadable JSON becomes a discarded value whose at() throws, so it ends in the same
        // handler as a missing or mistyped field.
        const Json header = parseJson(line).value_or(Json(Json::value_t::discarded));
        name = header.at("name").get<std::string>();
        format = header.at("format").get<AttachmentFormat>();
        size = header.at("size").get<std::size_t>();
    } catch (const std::exception&) {
        return badRequest;
    }
    // Checked before the buffer is allocated, so an oversized claim is refused as a bad request
    // and not reported as lack of memory.
    if (size > std::size_t(AttachmentLimits::maxReadBytes)) return badRequest;
    std::string bytes(size, '\0');
    if (!readAll(in, bytes.data(), size)) return badRequest;
    const AttachmentContent content = inProcessAttachmentReaders().read(bytes, name, *format);
    const Json answer = content;
    // The newline completes the line the parent is waiting for, and bytes that are not valid UTF-8
    // are replaced so that dump does not throw.
    return writeAll(out, answer.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n") ? 0 : badRequest;
}

// Built on first use and shared from then on; the language makes the initialisation of a local
// static happen once even when threads race to it.
const AttachmentReaders& inProcessAttachmentReaders() {
    static const AttachmentReaders registry = [] {
        AttachmentReaders r = AttachmentReaders::foundation();
        r.add(std::make_shared<PDFAttachmentReader>());
        r.add(std::make_shared<ImageAttachmentReader>());
        r.add(std::make_shared<RecordingAttachmentReader>());
        return r;
    }();
    return registry;
}

const AttachmentReaders& platformAttachmentReaders() {
    static const AttachmentReaders registry = [] {
        using F = AttachmentFormat;
        using Limits = ChildAttachmentReader::Limits;
        // The cast drops fractions: 2.5 would become 2 seconds.
        const auto seconds = [](double s) { return std::chrono::seconds(std::int64_t(s)); };
        AttachmentReaders r = AttachmentReaders::foundation();
        // Limits sets the seconds here and in the readers below; memory and grace keep their
        // defaults of 1 GiB and 30 seconds.
        r.add(std::make_shared<ChildAttachmentReader>(std::vector{F::xlsx, F::docx, F::pptx, F::ods, F::odt, F::odp, F::eml},
                                                      Limits{seconds(AttachmentLimits::maxReadSeconds)}));
        r.add(std::make_shared<ChildAttachmentReader>(std::vector{F::pdf}, Limits{seconds(AttachmentPDFRules::maxSeconds)}));
        r.add(std::make_shared<ChildAttachmentReader>(std::vector{F::image}, Limits{seconds(AttachmentLimits::maxReadSeconds)}));
        r.add(std::make_shared<ChildAttachmentReader>(std::vector{F::audio, F::video},
                                                      Limits{seconds(AttachmentTranscriptRules::maxWallSeconds)}));
        return r;
    }();
    return registry;
}

}  // namespace morvane
