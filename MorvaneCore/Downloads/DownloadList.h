#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The browser's record of downloads, and the rows of the downloads tray and the library's
// downloads page built from it. The caller passes the time and a test for whether a file exists.
namespace DownloadList {

using FileExists = std::function<bool(const std::string& path)>;

inline constexpr double stuckAfter = 30;  // seconds without new bytes before a download stops holding the bin

// A finished download.
struct Entry {
    UUID id;
    std::string path;
    Date date;
    std::optional<std::string> profile;
    bool incognito = false;  // private windows' entries live in memory only

    std::string name() const;
    bool operator==(const Entry&) const = default;
};

// "id", "path", "date" required; "profile" optional; `incognito` is never coded.
void to_json(nlohmann::json& j, const Entry& entry);
void from_json(const nlohmann::json& j, Entry& entry);

// A download in progress, refreshed by the caller from the engine's reports.
struct Live {
    std::uint32_t id = 0;
    std::string name;
    std::string path;  // empty until the engine names the file
    Date started;
    std::int64_t received = 0;
    std::int64_t total = 0;  // 0 or less: no size reported
    int percent = 0;
    std::optional<double> bytesPerSecond;
    std::int64_t sampleBytes = 0;
    Date sampleAt = distantPast();
    bool failed = false;
    bool cancelled = false;
    bool paused = false;
    Date updated;
    Date moved;  // when `received` last grew
    bool incognito = false;

    Live() = default;
    Live(std::uint32_t id, std::string name, std::string path, Date started, std::int64_t received, std::int64_t total, int percent,
         Date updated);

    // A paused download is still running.
    bool running() const { return !failed && !cancelled; }
    bool operator==(const Live&) const = default;
};

enum class Ending { complete, cancelled };

// One row of a listing.
struct Listed {
    std::variant<Entry, Live> row;

    const Entry* finished() const { return std::get_if<Entry>(&row); }
    const Live* live() const { return std::get_if<Live>(&row); }
    // The entry's identifier, or "live-" and the live download's number.
    std::string id() const;
    Date date() const;
    std::string name() const;
    bool operator==(const Listed&) const = default;
};

// Overall progress of the running downloads that report a size, 0 to 1.
std::optional<double> progress(const std::vector<Live>& live);
// Whether a running download is paused or moved less than `stuckAfter` seconds ago.
bool holdsBin(const std::vector<Live>& live, Date now);
// How a download that went quiet ended, judged by what lies on disk.
std::optional<Ending> quietEnding(std::int64_t total, bool partialBesideIt, std::optional<std::int64_t> size, bool chromiumEngine);
// One entry per path: the latest date wins, the last of equal dates; input order kept.
std::vector<Entry> newestPerPath(const std::vector<Entry>& entries);
// The entries written to disk: every one not from a private window.
std::vector<Entry> saved(const std::vector<Entry>& entries);
// The newest `limit` rows of the tray, oldest first; screenshots join outside private windows.
std::vector<Listed> tray(const std::vector<Entry>& entries, const std::vector<Live>& live, const std::vector<Entry>& screenshots, std::size_t limit,
                         bool incognito, const FileExists& fileExists);
// Every row of the library's downloads page, newest first, filtered by name.
std::vector<Listed> library(const std::vector<Entry>& entries, const std::vector<Live>& live, std::string_view query, bool incognito,
                            const FileExists& fileExists);

}  // namespace DownloadList

}  // namespace morvane
