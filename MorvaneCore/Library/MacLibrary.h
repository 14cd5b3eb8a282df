#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Chats/MacChatSession.h"
#include "MorvaneCore/Chats/MobileAgentChats.h"
#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane::MacLibrary {

// The library overlay's tabs, in their declared order.
enum class Tab { agents, archive };
std::string_view rawValue(Tab);  // "Agents", "Archive"
const std::vector<Tab>& allTabs();
// The first tab whose raw value equals the text when both are lower-cased; agents otherwise.
Tab tabMatchingIgnoringCase(std::string_view text);

// The ids of the history's chats that have no live run, in history order.
std::vector<UUID> finished(const std::vector<MobileAgentChats::Summary>& history, const std::set<UUID>& running);

// True for a query of only spaces and tabs, or when a field holds the trimmed query,
// ignoring case by the current locale's rules.
bool matches(std::string_view query, const std::vector<std::string_view>& fields);

// "1 needs you", "3 need you"; none below one.
std::optional<std::string> needsYouBadge(long count);
// "2 today": the dates on the calendar day of `now`; none for none.
std::optional<std::string> todayBadge(const std::vector<Date>& dates, Date now, const Calendar& calendar);

// "59s", "1m 05s", "90m 00s": whole seconds, halves away from zero.
std::string durationLabel(double seconds);
// The tile colour of a finished run (24-bit sRGB): its id's first byte, modulo 6, picks it.
std::uint32_t runTint(UUID run);
// The duration without " 00s": "2m", "2m 05s".
std::string clockLabel(double seconds);
// The time of day today, "Yesterday", or the day and short month. An empty locale is the default.
std::string timeLabel(Date date, Date now, const Calendar& calendar, std::string_view locale = {});
std::string stepsLabel(long count);  // "0 steps", "1 step"

// The address's encoded host without one leading "www."; "No tab yet" without one.
std::string siteLine(const std::optional<std::string>& url);
// The same host, or the text itself when it holds none.
std::string host(std::string_view url);

// The Agents page's rail: 340 wide in a library wider than 1000, 300 otherwise.
double railWidth(double libraryWidth);

std::string modelDetail(bool selected, std::string_view name, bool hasKey);
inline const std::string localModelDetail = "On " + std::string(PlatformWords::thisComputer) + ", with its own sign-in";
std::string_view permissionLabel(bool askFirst);
std::string_view permissionNote(bool askFirst);

}  // namespace morvane::MacLibrary

namespace morvane {

// One finished agent run as the library lists it, rebuilt from the stored chat each time.
struct MacLibraryRun {
    enum class Status { done, failed, stopped, unfinished };
    static std::string_view label(Status);  // "Done", "Failed", "Stopped", "Unfinished"

    UUID id;
    std::string title;
    std::string summary;
    Status status = Status::unfinished;
    double duration = 0;  // seconds
    Date updatedAt{};
    std::optional<std::string> url;

    // The first line of an answer fit to show as a summary: Markdown heading, quote and list
    // marks, bold marks and code ticks stripped; lines left empty skipped.
    static std::optional<std::string> firstLine(std::string_view text);
    // The title and summary searched; the address is not.
    bool matches(std::string_view query) const { return MacLibrary::matches(query, {title, summary}); }

    // `url` reads a page address out of one step's input.
    template <class Message>
    static MacLibraryRun made(const MacChatSession<Message>& session,
                              const std::function<std::optional<std::string>(const Message&)>& url) {
        MacLibraryRun run;
        run.id = session.id;
        run.title = session.title;
        run.updatedAt = session.updatedAt;
        const auto* last = session.turns.empty() ? nullptr : &session.turns.back();
        if (last) {
            switch (last->outcome.kind) {
            case MacChatOutcome::Kind::running: run.status = Status::unfinished; break;
            case MacChatOutcome::Kind::done: run.status = Status::done; break;
            case MacChatOutcome::Kind::stopped: run.status = Status::stopped; break;
            case MacChatOutcome::Kind::failed: run.status = Status::failed; break;
            }
        }
        for (const auto& turn : session.turns) {
            const Date end = turn.endedAt.value_or(turn.startedAt);
            run.duration += std::max(0.0, std::chrono::duration<double>(end - turn.startedAt).count());
        }
        if (auto line = firstLine(last ? std::string_view(last->answer) : std::string_view()))
            run.summary = *line;
        else if (last) {
            switch (last->outcome.kind) {
            case MacChatOutcome::Kind::failed: run.summary = last->outcome.message; break;
            case MacChatOutcome::Kind::stopped: run.summary = "You stopped it."; break;
            default: run.summary = last->userText; break;
            }
        }
        for (const auto& turn : session.turns) {
            for (const auto& step : turn.timeline) {
                if (!step.input) continue;
                if (auto found = url(*step.input); found && !found->empty()) {
                    run.url = std::move(found);
                    return run;
                }
            }
        }
        return run;
    }

    bool operator==(const MacLibraryRun&) const = default;
};

}  // namespace morvane
