#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneCore/Tasks/MobileTasks.h"

namespace morvane {

// A made file listed under a task in the sidebar.
struct TaskMadeRow {
    UUID id;
    std::string name;
    std::string title;
    std::optional<ArtifactKind> artifact;
    AttachmentKind kind = AttachmentKind::other;
    bool isWriting = false;
    bool operator==(const TaskMadeRow&) const = default;
};

// The tasks section's decisions: each row's status line and title, the fold of its pages,
// the new-task and move-chat choices, where a task tab may stand.
namespace MobileTaskSidebar {
enum class Tone { working, needsYou, done, quiet, failed };
struct StatusLine {
    std::string text;
    Tone tone = Tone::quiet;
    bool operator==(const StatusLine&) const = default;
};

struct NewTask {
    std::optional<UUID> select;  // none: make one
    bool operator==(const NewTask&) const = default;
};
struct MoveChat {
    enum class Kind { select, makeTask, nothing };
    Kind kind = Kind::nothing;
    std::optional<UUID> tab;  // select only
    bool operator==(const MoveChat&) const = default;
};
enum class Place { today, pinned, folder, favorites, splitView, anotherSpace };
struct MadeFooter {
    std::string lead;
    std::string trail;
    bool operator==(const MadeFooter&) const = default;
};

inline constexpr std::size_t foldedMax = 3;

StatusLine statusLine(const MobileTasks::State& state, std::string_view step, long long closedPages,
                      const std::optional<std::string>& failure);
std::string title(const std::optional<std::string>& chat, std::string_view saved);

// The last few elements, the last first.
template <class T>
std::vector<T> folded(const std::vector<T>& list) {
    std::vector<T> out;
    for (auto it = list.rbegin(); it != list.rend() && out.size() < foldedMax; ++it) out.push_back(*it);
    return out;
}
inline bool unfolded(std::optional<bool> toggled, bool onOneOfItsPages) { return toggled.value_or(onOneOfItsPages); }
inline NewTask newTask(std::optional<UUID> empty) { return {empty}; }
MoveChat moveChat(bool selectedIsTask, std::optional<UUID> taskOfPage, bool chatBeside);
inline bool accepts(Place place, bool isTask) { return !isTask || place == Place::today; }
std::string agentRefusal(std::string_view name);

// Tasks newest first (stable), the other elements in their order.
template <class T>
std::pair<std::vector<T>, std::vector<T>> sections(const std::vector<T>& today, const std::function<bool(const T&)>& isTask,
                                                   const std::function<Date(const T&)>& createdAt) {
    std::pair<std::vector<T>, std::vector<T>> out;
    for (const auto& e : today) (isTask(e) ? out.first : out.second).push_back(e);
    std::stable_sort(out.first.begin(), out.first.end(), [&](const T& a, const T& b) { return createdAt(a) > createdAt(b); });
    return out;
}

std::vector<TaskMadeRow> madeRows(const MobileMadeFiles& files);
std::optional<MadeFooter> madeFooter(long long pages, long long made);

// Trimmed, its first character lowered unless the second is no lower-case letter ("OK").
std::optional<std::string> lowered(std::string_view text);
// The first sentence of the failure's first line, at most 48 characters.
std::string shortReason(const std::optional<std::string>& failure);
}  // namespace MobileTaskSidebar

}  // namespace morvane
