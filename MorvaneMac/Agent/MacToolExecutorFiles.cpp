// The tools that make files in the chat's made-files store.
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Sheet/SheetWrite.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Agent/WriteFileTool.h"
#include "MorvaneKit/Agent/WriteSheetTool.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"

namespace morvane {

namespace {

using Outcome = std::expected<ToolOutput, MacToolError>;

// Absent and empty stay apart here: a missing key or a value that isn't a string gives nullopt,
// while "" comes back as an empty string. Callers that don't care add value_or(""); an empty note
// is passed on as a note.
std::optional<std::string> optionalString(const JSONValue& input, std::string_view key) {
    if (const std::string* s = input[key].stringValue()) return *s;
    return std::nullopt;
}

// Puts the separator before each part but the first, so a single part has none and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view by) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(by) : std::string()) + parts[i];
    return out;
}

// Shared ending of writeFile and writeSheet. The made callback words only the success and runs
// before reply returns, so it may capture the caller's locals by reference. Refused and failed are
// both marked as errors for the model.
ToolOutput reply(const MacMadeFiles::WriteOutcome& outcome, const std::function<std::string(const MadeFileWrite&, std::int64_t)>& made) {
    using K = MacMadeFiles::WriteOutcome::Kind;
    switch (outcome.kind) {
        case K::refused: return ToolOutput::text(outcome.refusal->message(), true);
        case K::failed: return ToolOutput::text(BrowserTools::onMac(WriteFileTool::failed(outcome.write, outcome.reason)), true);
        case K::written: return ToolOutput::text(BrowserTools::onMac(made(outcome.write, outcome.size)), false);
    }
    // Reached only if kind holds a value outside the three above; the function still has to return
    // something then.
    return ToolOutput::text("", true);
}

}  // namespace

// Lists what does exist so the model can correct the name. With a.pdf and b.csv attached and
// notes.md made, asking for x gives "No file x. Attached: a.pdf, b.csv. Made: notes.md." An empty
// group is left out, and two empty groups get their own sentence.
std::string MacToolExecutor::noFile(const std::string& name, const std::vector<std::string>& attached,
                                    const std::vector<std::string>& made) {
    if (attached.empty() && made.empty()) return "No files are attached to this chat, and you made none.";
    std::vector<std::string> parts;
    if (!attached.empty()) parts.push_back("Attached: " + joined(attached, ", "));
    if (!made.empty()) parts.push_back("Made: " + joined(made, ", "));
    return "No file " + name + ". " + joined(parts, ". ") + ".";
}

// Attached files are looked up first, so an attachment wins over a made file that answers to the
// same name. Both ways end in the same paging call, which takes its remaining options straight
// from input.
Task<Outcome> MacToolExecutor::readAttachment(JSONValue input) {
    auto agent = agent_.lock();
    if (!agent) co_return ToolOutput::text("The agent is gone.", true);
    const std::string name = optionalString(input, "attachment").value_or("");
    std::optional<MacAgent::FoundFile> found = agent->file(name, chat_);
    std::optional<AttachmentContent> content;
    if (found) {
        content = found->file.content;
        // A file can be known before its content has been read. The wait gives the reading a
        // chance to end; if there is still nothing, the model is told to try again and not that
        // the file is missing.
        if (!content) {
            auto waiting = agent->content(found->file.id, chat_);
            content = co_await std::move(waiting);
        }
        if (!content) co_return ToolOutput::text(found->handle + " is still being read on " + std::string(PlatformWords::thisComputer) + ". Try again in a moment.", true);
    } else {
        // A file the agent made, read as if it were attached.
        auto made = agent->madeFileAsAttachment(name, chat_);
        found = co_await std::move(made);
        if (!found) co_return ToolOutput::text(noFile(name, agent->fileHandles(chat_), agent->madeFileNames(chat_)), true);
        content = found->file.content;
    }
    co_return agent->readAttachmentPage(*found, *content, input);
}

// A missing name or content is passed on as an empty string; this method doesn't judge them, and
// whatever the store refuses comes back through reply as an error.
Task<Outcome> MacToolExecutor::writeFile(JSONValue input) {
    auto agent = agent_.lock();
    if (!agent) co_return ToolOutput::text("The agent is gone.", true);
    std::string name = optionalString(input, "name").value_or("");
    std::string content = optionalString(input, "content").value_or("");
    auto note = optionalString(input, "note");
    auto turn = agent->runningTurnID(chat_);
    auto handles = agent->fileHandles(chat_);
    auto write = agent->madeFiles().write(chat_, name, std::move(content), note, turn, handles, false, std::chrono::system_clock::now());
    MacMadeFiles::WriteOutcome outcome = co_await std::move(write);
    co_return reply(outcome, [](const MadeFileWrite& w, std::int64_t) { return WriteFileTool::made(w); });
}

// Runs in three stages: gather the request, with a template's bytes if one is named; build the
// sheet on a worker; store the result as writeFile does. The store is written only in the last
// stage, so a failed build leaves no file.
Task<Outcome> MacToolExecutor::writeSheet(JSONValue input) {
    auto agent = agent_.lock();
    if (!agent) co_return ToolOutput::text("The agent is gone.", true);
    std::string name = optionalString(input, "name").value_or("");

    SheetWrite::Request request;
    request.name = name;
    // An empty from means no template, the same as leaving it out.
    if (auto from = optionalString(input, "from"); from && !from->empty()) {
        // A template by its name: the chat's made files are the files there are on this Mac.
        agent->madeFiles().load(chat_);
        // The file and kept pointers below point into this index, so it must stay alive until the
        // template has been filled in.
        MobileMadeFiles index = agent->madeFiles().files(chat_);
        const MadeFile* file = index.file(*from);
        // An unknown name and a file without a kept version both end as a null kept, and get the
        // same "No file" answer.
        const MadeFileVersion* kept = file ? file->kept() : nullptr;
        if (!kept)
            co_return ToolOutput::text(noFile(*from, agent->fileHandles(chat_), agent->madeFileNames(chat_)), true);
        auto path = agent->madeFiles().location(chat_, file->relativePath(*kept));
        // A path that can't be formed is turned into a read error, so both cases share the one
        // message below. The index can still list a file whose bytes can't be read from disk.
        auto bytes = path ? readFile(*path) : std::unexpected(std::string());
        if (!bytes) co_return ToolOutput::text(*from + " is no longer on " + std::string(PlatformWords::thisComputer) + ".", true);
        request.from = SheetWrite::Template{file->name, std::move(*bytes)};
    }
    request.sheet = optionalString(input, "sheet");
    request.rows = WriteSheetTool::rows(input);
    // The cells are added in the order the input gives them.
    for (auto& [ref, value] : WriteSheetTool::cells(input)) request.cells.push_back({ref, value});

    // The lambda owns the request, because it runs on another thread, and is mutable because it
    // moves the request out. It can therefore do its work only once.
    auto build = [request = std::move(request)]() mutable { return SheetWrite::write(std::move(request)); };
    auto built = co_await runOnWorker(std::move(build));
    // Two layers of result: the outer one fails when the worker couldn't do the job, the inner one
    // when the sheet couldn't be built. Only the inner error names the file, and the outer one
    // must be checked first.
    if (!built) co_return ToolOutput::text(built.error().message, true);
    if (!*built) co_return ToolOutput::text("Couldn't write " + name + ": " + built->error().message + " No file was made.", true);

    // Taken out of the result before its data is moved into the write; the success text needs it
    // after that write has ended.
    std::string summary = (*built)->summary;
    auto note = optionalString(input, "note");
    auto turn = agent->runningTurnID(chat_);
    auto handles = agent->fileHandles(chat_);
    auto write = agent->madeFiles().write(chat_, name, std::move((*built)->data), note, turn, handles, true, std::chrono::system_clock::now());
    MacMadeFiles::WriteOutcome outcome = co_await std::move(write);
    co_return reply(outcome, [&summary](const MadeFileWrite& w, std::int64_t size) { return WriteSheetTool::made(w, size, summary); });
}

}  // namespace morvane
