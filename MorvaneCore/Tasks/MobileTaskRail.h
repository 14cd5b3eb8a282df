#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane {

// The rail beside a task page: the task's pages as previews while it runs, what closed or
// stayed once it ended, and its files.
namespace MobileTaskRail {
inline constexpr double width = 300;
inline constexpr double previewWidth = 272;
inline constexpr double previewHeight = 152;
inline constexpr int liveCap = 3;

// The facts about one page of the task.
struct Page {
    UUID id;
    std::string title;
    bool isPrivate = false;
    bool agentMayRead = true;
    bool visited = false;
    bool loading = false;
    bool kept = false;
    bool operator==(const Page&) const = default;
};

enum class Look { live, still, plain };
enum class Status { working, waiting, loading, read, opened };
std::string_view line(Status status);

struct Preview {
    UUID id;
    std::string title;
    Look look = Look::plain;
    bool ring = false;
    Status status = Status::opened;
    bool kept = false;
    bool operator==(const Preview&) const = default;
};

struct Finished {
    struct Kept {
        UUID id;
        std::string title;
        bool operator==(const Kept&) const = default;
    };
    static constexpr std::string_view note = "Closed when the task ended. Reopen within ten minutes.";

    std::vector<std::string> closed;
    std::vector<Kept> kept;

    bool isEmpty() const { return closed.empty() && kept.empty(); }
    bool offersReopen() const { return !closed.empty(); }
    bool operator==(const Finished&) const = default;
};

struct File {
    enum class Source { attached, downloaded, made };
    UUID id;
    std::string name;
    Source source = Source::attached;

    std::string_view line() const;
    bool operator==(const File&) const = default;
};

struct Rail {
    std::vector<Preview> pages;  // newest first
    std::optional<Finished> finished;
    std::vector<File> files;

    bool hasPages() const { return !pages.empty() || (finished && !finished->isEmpty()); }
    bool isEmpty() const { return !hasPages() && files.empty(); }
    std::vector<UUID> live() const;
    bool operator==(const Rail&) const = default;
};

// `pages` oldest first; the previews come newest first, each id once (its last facts), the
// working page live first when readable, then the newest readable pages up to the cap.
std::vector<Preview> previews(const std::vector<Page>& pages, std::optional<UUID> working, bool needsYou, int liveCap);
// The finished section shows only once no page is shown and it has something to list.
Rail rail(const std::vector<Page>& pages, std::optional<UUID> working, bool needsYou, const std::optional<Finished>& finished,
          std::vector<File> files, int liveCap);
// Attached files last-sent first, then downloaded, then made files, each as the page lists them.
std::vector<File> files(const MadeFilesPage& page);
}  // namespace MobileTaskRail

}  // namespace morvane
