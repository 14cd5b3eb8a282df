#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Downloads/DownloadList.h"

namespace morvane {

// The actions of a download row's menu and their titles.
namespace DownloadMenu {

enum class Action { open, copy, showInFinder, pause, resume, cancel, hide, moveToTrash };

enum class Kind { image, diskImage, pdf, movie, audio, zip, archive };
inline constexpr Kind allKinds[] = {Kind::image, Kind::diskImage, Kind::pdf, Kind::movie, Kind::audio, Kind::zip, Kind::archive};
std::string_view name(Kind kind);
// The first kind, in declaration order, that the caller's test accepts.
std::optional<Kind> firstKind(const std::function<bool(Kind)>& test);

// The menu of a row in sections; `fileExists` is asked at most once.
std::vector<std::vector<Action>> sections(const DownloadList::Listed& listed, const DownloadList::FileExists& fileExists);
// Without a kind the noun is the file's extension as written, or "File".
std::string title(Action action, std::optional<Kind> kind, std::string_view fileName);

}  // namespace DownloadMenu

// The area in which the pointer keeps the downloads tray open, y growing downwards.
namespace DownloadsTrayHover {
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
// An open tray's area reaches down to its button, so the gap between them counts.
Rect area(Rect list, double buttonTop, bool open);
bool holds(double x, double y, Rect list, double buttonTop, bool open);
}  // namespace DownloadsTrayHover

namespace DownloadsTrayRow {
enum class Fill { none, hover, pressed };
inline constexpr double pad = 4;
inline constexpr double corner = 10;
inline constexpr double height(double thumbnail) { return thumbnail + 2 * pad; }
Fill fill(bool open, bool hovered, bool pressed, bool canOpen);
}  // namespace DownloadsTrayRow

}  // namespace morvane
