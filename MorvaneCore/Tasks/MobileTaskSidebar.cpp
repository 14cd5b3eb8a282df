/*
 * Decides the texts and rows of the sidebar's tasks section. A status line comes from the task's
 * state, with lowered fitting a step or reason behind a lead word and shortReason cutting a
 * failure down to one short sentence. Made files are filtered, sorted and turned into rows, while
 * the footer works from counts alone. Nothing is remembered between calls.
 */
#include "MorvaneCore/Tasks/MobileTaskSidebar.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fmt/format.h>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileTaskSidebar {

namespace {
constexpr std::string_view dot = " · ";

// Looks at the first code point only; malformed UTF-8 decodes to a negative value and counts as
// not lower-case.
bool isLowercase(std::string_view character) {
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), i, std::int32_t(character.size()), c);
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_LOWERCASE);
}

// The lines of a text: LF, VT, FF, CR, NEL, LS and PS break, CR LF once.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    std::int32_t i = 0, n = std::int32_t(text.size());
    // U8_NEXT moves `i` past a whole code point, so `start` to `i` spans its bytes and they are
    // copied unchanged.
    while (i < n) {
        std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, n, c);
        bool brk = c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!brk) {
            current.append(text.substr(std::size_t(start), std::size_t(i - start)));
            continue;
        }
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == 0x0D && i < n && text[std::size_t(i)] == '\n') ++i;
        out.push_back(std::move(current));
        current.clear();
    }
    // The rest is added even when empty, so an empty text gives one empty line and the result is
    // never empty.
    out.push_back(std::move(current));
    return out;
}
}  // namespace

std::optional<std::string> lowered(std::string_view text) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) return std::nullopt;
    auto characters = Text::graphemes(trimmed);
    // A second character that is no lower-case letter keeps the text as it is: "OK" stays, and so
    // does "A page", whose second character is a space. "Reading" becomes "reading", and a single
    // character is lowered.
    if (characters.size() > 1 && !isLowercase(characters[1])) return trimmed;
    std::string out = Text::lowercased(characters[0]);
    for (std::size_t i = 1; i < characters.size(); ++i) out += characters[i];
    return out;
}

std::string shortReason(const std::optional<std::string>& failure) {
    std::string first;
    // Empty lines before the first one with content are skipped.
    for (auto& line : lines(failure.value_or("")))
        if (!line.empty()) {
            first = std::move(line);
            break;
        }
    std::string text = Text::trimmingWhitespace(first);
    // The space is part of the search, so a dot inside a name such as "example.com" does not end
    // the sentence.
    if (auto stop = text.find(". "); stop != std::string::npos) text.resize(stop);
    while (!text.empty() && text.back() == '.') text.pop_back();
    // Covers a missing failure, a blank one and one made of dots alone.
    if (text.empty()) return "Could not go on";
    // 47 characters and the ellipsis keep to 48. The count is in graphemes, so no visible
    // character is split; trimming removes a space left before the ellipsis.
    if (Text::graphemeCount(text) > 48) return Text::trimmingWhitespace(Text::graphemePrefix(text, 47)) + "…";
    return text;
}

StatusLine statusLine(const MobileTasks::State& state, std::string_view step, long long closedPages,
                      const std::optional<std::string>& failure) {
    using K = MobileTasks::State::Kind;
    using N = MobileAgentRuns::NeedsYou::Kind;
    const std::string needs = "Needs you" + std::string(dot);
    switch (state.kind) {
    case K::needsYou: {
        // A needsYou state without its reason is treated as waiting for a confirmation.
        auto why = state.needs.value_or(MobileAgentRuns::NeedsYou::confirmation());
        std::string reason;
        switch (why.kind) {
        case N::unsafePage:
            reason = std::string("Agent paused") + std::string(dot) +
                     (why.security == MobilePageSecurity::dangerous ? "page is dangerous" : "page is not secure");
            break;
        case N::confirmation:
        case N::download: reason = "Waiting for your OK"; break;
        case N::answer: reason = "Waiting for your answer"; break;
        }
        // The reason is lowered to follow the lead: "Needs you · waiting for your OK".
        return {needs + lowered(reason).value_or(""), Tone::needsYou};
    }
    case K::empty: return {"Nothing asked yet", Tone::quiet};
    case K::working: {
        auto low = lowered(step);
        // A blank step leaves the bare word, without a dangling dot.
        return {low ? "Task" + std::string(dot) + *low : "Task", Tone::working};
    }
    case K::done:
        if (closedPages < 1) return {"Done", Tone::done};
        return {"Done" + std::string(dot) + Text::plural(closedPages, "page") + " closed", Tone::done};
    case K::stopped: return {"Stopped", Tone::quiet};
    case K::couldNotGoOn: return {shortReason(failure), Tone::failed};
    }
    return {"", Tone::quiet};
}

std::string title(const std::optional<std::string>& chat, std::string_view saved) {
    if (chat) {
        std::string t = Text::trimmingWhitespaceAndNewlines(*chat);
        // "New chat" counts as no title, so the saved one gets its turn.
        if (!t.empty() && t != "New chat") return t;
    }
    std::string s = Text::trimmingWhitespaceAndNewlines(saved);
    return s.empty() ? "New task" : s;
}

MoveChat moveChat(bool selectedIsTask, std::optional<UUID> taskOfPage, bool chatBeside) {
    // The order decides: a selected task needs no move, a page that belongs to a task leads to
    // that task, and only a chat beside any other page makes a new one.
    if (selectedIsTask) return {};
    if (taskOfPage) return {MoveChat::Kind::select, taskOfPage};
    if (chatBeside) return {MoveChat::Kind::makeTask, std::nullopt};
    return {};
}

std::string agentRefusal(std::string_view name) { return std::string(name) + " is a task; it stays in the Tasks section."; }

std::vector<TaskMadeRow> madeRows(const MobileMadeFiles& files) {
    std::vector<MadeFile> kept;
    for (auto& f : files.visible()) {
        if (f.isDownloaded()) continue;
        // Only the front version decides whether a file is being written.
        bool writing = !f.versions.empty() && f.versions.front().state == MadeFileState::writing;
        // A file still being written is listed before it counts as kept; one that is neither is
        // left out.
        if (writing || f.kept()) kept.push_back(std::move(f));
    }
    // Oldest first, and files created at the same time keep the order they came in.
    std::stable_sort(kept.begin(), kept.end(), [](const MadeFile& a, const MadeFile& b) { return a.createdAt < b.createdAt; });
    std::vector<TaskMadeRow> rows;
    for (const auto& f : kept)
        rows.push_back({f.id, f.name, ArtifactKinds::title(f.name), ArtifactKinds::of(f.name), attachmentKind(classifyAttachment(f.name)),
                        !f.versions.empty() && f.versions.front().state == MadeFileState::writing});
    return rows;
}

std::optional<MadeFooter> madeFooter(long long pages, long long made) {
    // Without made files there is no footer, however many pages there are.
    if (made < 1) return std::nullopt;
    // With no pages and 2 made files the lead is "Made here · 2".
    if (pages < 1) return MadeFooter{fmt::format("Made here{}{}", dot, made), "they stay"};
    return MadeFooter{Text::plural(pages, "page") + std::string(dot) + fmt::format("{} made", made), "pages will close"};
}

}  // namespace morvane::MobileTaskSidebar
