#include "MorvaneKit/Platform/ChildIconDecoder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <optional>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/DescriptorIO.h"
#include "MorvaneKit/Platform/ReaderProgramPath.h"

namespace morvane::ChildIconDecoder {

namespace {

constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

struct Answer {
    std::optional<std::string> line;
    ExitStatus status;
};

Failure failureOf(const ExitStatus& status) {
    if (status.code == outOfMemory) return Failure::outOfMemory;
    if (status.signal == SIGXCPU || status.signal == SIGKILL) return Failure::tooSlow;
    // Allocators that find no memory abort.
    if (status.signal == SIGABRT || status.signal == SIGTRAP) return Failure::outOfMemory;
    return Failure::broke;
}

Task<std::expected<Answer, PlatformError>> exchange(ChildProcess* child, std::string request) {
    // A child that stops reading early is judged by how it ended, not by the broken pipe.
    auto written = co_await child->write(std::move(request));
    (void)written;
    child->closeStandardInput();
    auto line = co_await child->readLine(ChildProcess::Stream::standardOutput);
    auto status = co_await child->wait();
    if (!status) co_return std::unexpected(status.error());
    Answer answer{line ? std::move(*line) : std::nullopt, *status};
    co_return answer;
}

Task<std::expected<std::string, Failure>> runChild(std::vector<std::string> command, std::string request, Limits limits) {
    ChildProcessSpec spec(std::move(command));
    spec.limits.addressSpaceBytes = limits.memoryBytes;
    spec.limits.cpuSeconds = limits.cpuSeconds;
    spec.limits.noNetwork = true;
    // Each malloc arena reserves address space: a few keep the bound about memory in use.
    spec.environment["MALLOC_ARENA_MAX"] = "2";
    spec.discardStderr = true;
    auto started = ChildProcess::start(std::move(spec));
    if (!started) co_return std::unexpected(Failure::couldNotStart);
    std::unique_ptr<ChildProcess> child = std::move(*started);
    auto talk = exchange(child.get(), std::move(request));
    auto answered = co_await withDeadline(limits.wall, "Decoding an icon", std::move(talk));
    if (!answered) {
        child->kill();
        auto ended = co_await child->wait();
        (void)ended;
        co_return std::unexpected(Failure::tooSlow);
    }
    if (!*answered) co_return std::unexpected(Failure::broke);
    Answer& answer = **answered;
    if (!answer.status.succeeded()) co_return std::unexpected(failureOf(answer.status));
    if (!answer.line) co_return std::unexpected(Failure::broke);
    co_return std::move(*answer.line);
}

// What the child answered, read as strictly as any outside bytes: the icon must be a PNG whose
// header declares no more than `longest` a side, and the size it says the picture declared must
// be one a decode within the bounds can give.
std::expected<IconImage, Failure> iconOf(std::string_view line, int longest) {
    const auto parsed = parseJson(line);
    if (!parsed || !parsed->is_object()) return std::unexpected(Failure::broke);
    if (parsed->empty()) return std::unexpected(Failure::notAnIcon);
    const auto width = parsed->find("declaredWidth"), height = parsed->find("declaredHeight"), png = parsed->find("png");
    if (width == parsed->end() || height == parsed->end() || png == parsed->end() || !width->is_number_integer() ||
        !height->is_number_integer() || !png->is_string())
        return std::unexpected(Failure::broke);
    const std::int64_t w = width->get<std::int64_t>(), h = height->get<std::int64_t>();
    const bool withinBounds = w >= 1 && h >= 1 && w <= IconImages::maxScalableSide && h <= IconImages::maxScalableSide;
    auto bytes = Base64::decoded(png->get<std::string>());
    if (!withinBounds || !bytes || !bytes->starts_with(pngSignature)) return std::unexpected(Failure::broke);
    const auto small = IconImages::declaredSize(*bytes);
    if (!small || small->width < 1 || small->height < 1 || std::max(small->width, small->height) > longest)
        return std::unexpected(Failure::broke);
    auto image = IconImages::decode(*bytes, longest);
    if (!image) return std::unexpected(Failure::broke);
    image->declared = PixelSize{static_cast<int>(w), static_cast<int>(h)};
    return std::move(*image);
}

using DescriptorIO::readAll;
using DescriptorIO::writeAll;

}  // namespace

std::expected<IconImage, Failure> decode(std::string_view bytes, int longest, Limits limits, std::vector<std::string> command) {
    if (bytes.empty() || bytes.size() > maxBytes || longest < 1 || longest > IconImages::maxSide)
        return std::unexpected(Failure::notAnIcon);
    if (command.empty()) {
        auto found = readerProgramPath();
        if (!found) return std::unexpected(Failure::couldNotStart);
        command = {found->string(), std::string(iconArgument)};
    }
    const Json header = {{"longest", longest}, {"size", bytes.size()}};
    std::string request = header.dump() + "\n";
    request.append(bytes);

    // On a main context of its own, so that a worker thread and the main thread alike can wait here.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    std::optional<std::expected<std::string, Failure>> answer;
    spawn(runChild(std::move(command), std::move(request), limits),
          [&answer](std::expected<std::string, Failure> a) { answer = std::move(a); });
    while (!answer) g_main_context_iteration(context, TRUE);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);

    if (!*answer) return std::unexpected(answer->error());
    return iconOf(**answer, longest);
}

int serve(int in, int out) {
    std::set_new_handler([] { _exit(outOfMemory); });
    // What the picture readers say about a picture goes nowhere: the answer is the icon.
    if (int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    std::string line;
    for (char c; line.size() < 4096;) {
        if (!readAll(in, &c, 1)) return badRequest;
        if (c == '\n') break;
        line += c;
    }
    int longest = 0;
    std::size_t size = 0;
    try {
        const Json header = parseJson(line).value_or(Json(Json::value_t::discarded));
        longest = header.at("longest").get<int>();
        size = header.at("size").get<std::size_t>();
    } catch (const std::exception&) {
        return badRequest;
    }
    if (size > maxBytes || longest < 1 || longest > IconImages::maxSide) return badRequest;
    std::string bytes(size, '\0');
    if (!readAll(in, bytes.data(), size)) return badRequest;
    const auto image = IconImages::decode(bytes, longest);
    Json answer = Json::object();
    if (image && !image->png.empty())
        answer = {{"declaredWidth", image->declared.width},
                  {"declaredHeight", image->declared.height},
                  {"png", Base64::encoded(image->png)}};
    return writeAll(out, answer.dump() + "\n") ? 0 : badRequest;
}

}  // namespace morvane::ChildIconDecoder
