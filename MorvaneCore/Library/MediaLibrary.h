#pragma once
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// The media page of the desktop edition's library: which folders and files count, the list it
// shows, a collector of the newest files while a scan runs, shared scans, and the preview.
namespace MediaLibrary {

enum class Folder { documents, desktop, screenshots, downloads };
inline constexpr Folder allFolders[] = {Folder::documents, Folder::desktop, Folder::screenshots, Folder::downloads};
std::string_view rawValue(Folder folder);
std::optional<Folder> folderFromRaw(std::string_view raw);
std::string_view title(Folder folder);

using Date = std::chrono::system_clock::time_point;
struct File {
    std::string path;
    Date date;
    std::string name() const;
    bool operator==(const File&) const = default;
};

const std::set<std::string, std::less<>>& extensions();
bool isMedia(std::string_view path);
bool isVideo(std::string_view path);
// Newest first (then the lower path); at most `limit`; hidden and repeated paths left out.
std::vector<File> shown(const std::vector<File>& files, std::string_view query, const std::set<std::string, std::less<>>& hidden,
                        long limit);
std::vector<std::vector<File>> rows(const std::vector<File>& files);
struct EmptyState {
    std::string title;
    bool explains = false;
    bool operator==(const EmptyState&) const = default;
};
EmptyState emptyState(std::size_t scanned, std::string_view query);

enum class Action { copy, sendMessage, airDrop, showInFinder, hide };
inline constexpr Action allActions[] = {Action::copy, Action::sendMessage, Action::airDrop, Action::showInFinder, Action::hide};
std::string title(Action action, bool isVideo);
bool startsGroup(Action action);

// The newest media files a scan has found so far, in shown order.
struct Newest {
    std::string needle;
    std::set<std::string, std::less<>> hidden;
    long limit = 0;
    std::vector<File> files;

    Newest(std::string_view query, std::set<std::string, std::less<>> hidden, long limit);
    bool wants(std::string_view path) const;
    void add(const File& file);
};

// Folder scans shared by several askers: one scan at a time; each finished scan serves every
// asker that wants it, then starts the next request still wanted.
template <class Request, class Asker>
class Scans {
public:
    std::optional<Request> ask(const Request& request, const Asker& asker) {
        wanted_[asker] = request;
        if (!scanning_) {
            scanning_ = request;
            return request;
        }
        if (std::find(queue_.begin(), queue_.end(), request) == queue_.end()) queue_.push_back(request);
        return std::nullopt;
    }

    std::pair<bool, std::optional<Request>> finished(const std::vector<File>& files) {
        if (!scanning_) return {false, std::nullopt};
        const Request done = std::move(*scanning_);
        scanning_.reset();
        bool changed = false;
        for (const auto& [asker, request] : wanted_) {
            if (!(request == done)) continue;
            auto previous = results_.find(asker);
            if (previous != results_.end() && previous->second == files) continue;
            results_[asker] = files;
            changed = true;
        }
        while (!queue_.empty()) {
            Request next = std::move(queue_.front());
            queue_.erase(queue_.begin());
            const bool stillWanted =
                std::any_of(wanted_.begin(), wanted_.end(), [&](const auto& entry) { return entry.second == next; });
            if (stillWanted) {
                scanning_ = next;
                return {changed, next};
            }
        }
        return {changed, std::nullopt};
    }

    std::optional<std::vector<File>> files(const Asker& asker) const {
        auto found = results_.find(asker);
        if (found == results_.end()) return std::nullopt;
        return found->second;
    }

    void forget(const Asker& asker) {
        wanted_.erase(asker);
        results_.erase(asker);
    }

private:
    std::map<Asker, Request> wanted_;
    std::map<Asker, std::vector<File>> results_;
    std::vector<Request> queue_;
    std::optional<Request> scanning_;
};

}  // namespace MediaLibrary

namespace MediaPreview {
inline constexpr double sideInset = 199.0 / 1728, topInset = 133.0 / 1084;
inline constexpr double headerHeight = 46, mediaInset = 15, cornerRadius = 16;
inline constexpr double openDuration = 0.21, closeDuration = 0.16;
inline constexpr float curve[4] = {0.2f, 0.75f, 0.25f, 1.0f};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
Rect panel(Rect page);
Rect media(double pictureWidth, double pictureHeight, Rect panel);
std::optional<long> step(long index, long by, long count);
// "Just now", or "3 hours ago" in the locale's words.
std::string age(MediaLibrary::Date date, MediaLibrary::Date now, std::string_view locale);
}  // namespace MediaPreview

}  // namespace morvane
