#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::UploadCheck {

// What a page's file input declares, as the in-page agent reports it.
struct Input {
    std::string accept;  // comma-separated, as the page gives it; may be empty
    bool multiple = false;
    bool folder = false;
    bool disabled = false;
    bool operator==(const Input&) const = default;
};

struct File {
    std::string name;
    std::string mediaType;  // may be empty
    bool operator==(const File&) const = default;
};

// Sheet extensions for which a CSV retry is suggested.
const std::set<std::string, std::less<>>& sheets();
inline constexpr std::int64_t chunkBytes = 4'194'304;

// Whether an input with this accept list takes the file, as the page's own file picker would.
bool accepts(std::string_view accept, std::string_view name, std::string_view mediaType);
// Why the site would refuse these files, in the order they go; nothing when they may go.
std::optional<std::string> refusal(const Input& input, const std::vector<File>& files);
// For a file nothing on the page took; `target` names the element used.
std::string noWayIn(std::string_view file, std::string_view target);
// The media type a name's extension stands for; "application/octet-stream" when none is known.
std::string mediaType(std::string_view name);
// Half-open byte ranges [from, to) of pieces of at most `size` bytes; one empty range for no bytes.
std::vector<std::pair<std::int64_t, std::int64_t>> chunks(std::int64_t count, std::int64_t size);

}  // namespace morvane::UploadCheck
