/*
 * Picks one tab from the dropped items in two passes. The first takes, in item order, the earliest
 * file or web address that can be opened as it stands. The second runs only when that finds
 * nothing, and lets the first non-blank text decide alone whether to open, search or refuse.
 */
#include "MorvaneCore/Sidebar/SidebarLinkDrop.h"

#include <algorithm>
#include <array>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"

namespace morvane::SidebarLinkDrop {
namespace {

constexpr std::array<std::string_view, 31> shownExtensions{
    "png", "jpg", "jpeg", "gif", "webp", "svg", "bmp", "ico", "avif", "apng", "pdf", "html", "htm", "xhtml", "shtml", "txt",
    "text", "json", "xml", "mp4", "m4v", "webm", "ogv", "mp3", "m4a", "wav", "ogg", "oga", "opus", "flac", "aac"};

bool opensAsFile(const std::string& text) {
    // The shown extensions are listed in lower case, so the path's extension is lowered before the
    // lookup. A trailing slash marks a folder, so "notes.html/" is refused despite its extension.
    const auto url = URL::parse(text);
    return url && url->isFileURL() && !text.ends_with('/') && isShownExtension(Text::lowercased(url->pathExtension()));
}

}  // namespace

bool isShownExtension(std::string_view extension) {
    return std::find(shownExtensions.begin(), shownExtensions.end(), extension) != shownExtensions.end();
}

std::optional<Tab> tab(const std::vector<Item>& items, const std::function<std::string(const std::string&)>& search, std::string_view home) {
    for (const Item& item : items) {
        if (item.file && opensAsFile(*item.file)) return Tab{*item.file, ""};
        if (item.url)
            if (auto address = FolderShareLink::webAddress(*item.url)) {
                std::string title = item.name ? Text::joinedWords(*item.name) : "";
                // A name that merely repeats the address counts as no title.
                if (title == *address) title.clear();
                return Tab{*address, title};
            }
        if (item.text)
            if (auto address = FolderShareLink::webAddress(*item.text)) return Tab{*address, ""};
    }
    // Without a search the second pass is skipped entirely, including its completion of typed
    // addresses.
    if (!search) return std::nullopt;
    // A link or file that cannot be opened is never searched for.
    if (std::any_of(items.begin(), items.end(), [](const Item& i) { return i.url || i.file; })) return std::nullopt;
    for (const Item& item : items) {
        if (!item.text) continue;
        const std::string text = Text::graphemePrefix(Text::joinedWords(*item.text), 512);
        if (text.empty()) continue;
        // Such text already failed as a web address in the first pass. Returning here refuses the
        // whole drop, so later items are not tried.
        if (text.find("://") != std::string::npos || Text::lowercased(text).starts_with("javascript:")) return std::nullopt;
        if (TypedURL::looksLikeURL(text, false)) {
            if (auto address = FolderShareLink::webAddress(TypedURL::fromInput(text, home))) return Tab{*address, ""};
            return std::nullopt;
        }
        return Tab{search(text), ""};
    }
    return std::nullopt;
}

}  // namespace morvane::SidebarLinkDrop
