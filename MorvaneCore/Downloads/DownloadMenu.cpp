/*
 * Chooses the menu and titles of a download row, and decides when the pointer keeps the tray open
 * and how a tray row is filled. A row's menu depends first on whether it is live or finished, then
 * on whether its file exists. The functions hold no state: file and kind tests come from the
 * caller as callbacks.
 */
#include "MorvaneCore/Downloads/DownloadMenu.h"

namespace morvane {

std::string_view DownloadMenu::name(Kind kind) {
    switch (kind) {
        case Kind::image: return "Image";
        case Kind::diskImage: return "Disk Image";
        case Kind::pdf: return "PDF";
        case Kind::movie: return "Movie";
        case Kind::audio: return "Audio";
        case Kind::zip: return "Zip Archive";
        case Kind::archive: return "Archive";
    }
    return "";
}

std::optional<DownloadMenu::Kind> DownloadMenu::firstKind(const std::function<bool(Kind)>& test) {
    // Order decides when a test accepts several kinds: one true for both zip and archive gives
    // zip.
    for (Kind kind : allKinds)
        if (test(kind)) return kind;
    return std::nullopt;
}

std::vector<std::vector<DownloadMenu::Action>> DownloadMenu::sections(const DownloadList::Listed& listed,
                                                                      const DownloadList::FileExists& fileExists) {
    if (const auto* live = listed.live()) {
        // A failed or cancelled download has nothing left to control, so it can only be hidden.
        if (!live->running()) return {{Action::hide}};
        const std::vector<Action> control{live->paused ? Action::resume : Action::pause, Action::cancel};
        if (!live->path.empty() && fileExists(live->path)) return {{Action::showInFinder}, control};
        return {control};
    }
    if (fileExists(listed.finished()->path)) return {{Action::open, Action::copy, Action::showInFinder}, {Action::hide, Action::moveToTrash}};
    return {{Action::hide}};
}

std::string DownloadMenu::title(Action action, std::optional<Kind> kind, std::string_view fileName) {
    // A known kind wins over the extension. Otherwise "a.tar.gz" gives "gz", while ".profile" and
    // "notes." give "File".
    auto noun = [&] {
        if (kind) return std::string(name(*kind));
        auto dot = fileName.rfind('.');
        // A leading dot starts a hidden name, not an extension.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == fileName.size()) return std::string("File");
        return std::string(fileName.substr(dot + 1));
    };
    switch (action) {
        case Action::open: return "Open " + noun();
        case Action::copy: return "Copy " + noun();
        case Action::showInFinder: return "Show in Folder";
        case Action::pause: return "Pause Download";
        case Action::resume: return "Resume Download";
        case Action::cancel: return "Cancel Download";
        case Action::hide: return "Hide from Qor";
        case Action::moveToTrash: return "Move to Trash";
    }
    return "";
}

DownloadsTrayHover::Rect DownloadsTrayHover::area(Rect list, double buttonTop, bool open) {
    // A list at y 100 with height 200 and a button at 320 gives height 220. A button at or above
    // the list's bottom edge leaves the list as it is, so the area never shrinks.
    if (open && buttonTop > list.y + list.height) return {list.x, list.y, list.width, buttonTop - list.y};
    return list;
}

bool DownloadsTrayHover::holds(double x, double y, Rect list, double buttonTop, bool open) {
    const Rect a = area(list, buttonTop, open);
    // Left and top edges count as inside, right and bottom ones don't, so an area of no width or
    // height holds no point.
    return a.x <= x && x < a.x + a.width && a.y <= y && y < a.y + a.height;
}

DownloadsTrayRow::Fill DownloadsTrayRow::fill(bool open, bool hovered, bool pressed, bool canOpen) {
    if (!open) return Fill::none;
    if (pressed && canOpen) return Fill::pressed;
    // A pressed row that can't be opened gets only the hover fill.
    if (pressed || hovered) return Fill::hover;
    return Fill::none;
}

}  // namespace morvane
