#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Sidebar/SidebarItem.h"

// A clear, short name for a download, written by a model from the file's name and where it came
// from; the model's reply becomes a safe file name that keeps the file's own extension.
namespace morvane::TidyDownloads {

struct Source {
    std::string title, url;
    // The tab's title, or the title of the tab that opened it when the tab has none.
    static Source from(const TabData& tab, const TabData* referrer);
};

struct Request {
    std::string file, sourceTitle, sourceDomain, responseLanguage;
    static Request make(std::string_view file, const std::optional<Source>& source, std::string_view downloadURL,
                        std::string_view language);
};

struct Example {
    std::string_view file, title, site, name, why;
};
extern const std::array<Example, 9> examples;
const std::string& instructions();
std::string instructionsFor(const Request& request);
std::string prompt(const Request& request);

// The reply's first line made into a name with the original's extension; none when nothing
// usable is left, the name is over 80 characters or 255 bytes, or it is the original name.
// Control characters are dropped and "/" and ":" become "-", so the name stays in its folder.
std::optional<std::string> clean(std::string_view reply, std::string_view original);
// `name`, or "stem (n).ext" for the first n up to 100 that `existing` does not report taken.
std::optional<std::string> unique(std::string_view name, const std::function<bool(std::string_view)>& existing);
// Renames the file to `name` in its folder, or to the first free numbered form of it, never
// over a file that is there; the new path, or none.
std::optional<std::filesystem::path> renameFile(const std::filesystem::path& file, std::string_view name);

}  // namespace morvane::TidyDownloads
