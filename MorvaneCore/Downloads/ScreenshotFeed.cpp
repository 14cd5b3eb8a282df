/*
 * Picks the screenshots worth listing and shapes them as download entries. entries filters by
 * name, age, hidden paths and known downloads, drops repeats, sorts, and has id derive each
 * entry's identifier. Nothing is stored between calls, so the same input gives the same entries.
 */
#include "MorvaneCore/Downloads/ScreenshotFeed.h"

#include <algorithm>
#include <unordered_set>

#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::ScreenshotFeed {

bool enabled(const std::vector<MediaLibrary::Folder>& folders) {
    return std::ranges::find(folders, MediaLibrary::Folder::screenshots) != folders.end();
}

// Fills the 16 bytes from two 64-bit hashes of the path. Changing a constant, a shift or the byte
// order would give every screenshot a new identifier.
UUID id(std::string_view path) {
    const std::uint64_t first = fnv1a64(path);
    std::uint64_t second = 0x84222325cbf29ce4ULL;
    for (char c : path) {
        // Saved before the byte is mixed in, because the last step folds the old value's high bits
        // back in.
        const std::uint64_t before = second;
        second ^= static_cast<unsigned char>(c);
        second *= 0x100000001b3ULL;
        second ^= before >> 29;
    }
    UUID::Bytes bytes{};
    for (int i = 0; i < 8; ++i) {
        // Shifts fix the byte order, so the identifier does not depend on the machine's own.
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(first >> (8 * i));
        bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(second >> (8 * i));
    }
    return UUID(bytes);
}

namespace {

bool isScreenshotName(std::string_view name) {
    static const std::unordered_set<std::string> extensions{"png", "jpg", "jpeg", "heic", "heif", "tiff", "tif", "gif", "pdf", "bmp", "mov", "mp4"};
    if (name.starts_with('.')) return false;
    const auto period = name.rfind('.');
    // "Shot" has no extension and is refused. "Shot." passes here but its empty extension is not
    // in the set.
    if (period == std::string_view::npos || period == 0) return false;
    return extensions.contains(Text::lowercased(name.substr(period + 1)));
}

}  // namespace

std::vector<DownloadList::Entry> entries(const std::vector<Shot>& shots, bool enabled, const std::set<std::string, std::less<>>& hidden,
                                         const std::vector<DownloadList::Entry>& downloads, Date now) {
    if (!enabled) return {};
    // The sets hold views and kept holds pointers into the caller's vectors, which must stay
    // unchanged until the entries are built.
    std::unordered_set<std::string_view> downloaded;
    for (const auto& d : downloads) downloaded.insert(d.path);
    std::unordered_set<std::string_view> seen;
    std::vector<const Shot*> kept;
    for (const auto& shot : shots) {
        const auto slash = shot.path.rfind('/');
        const std::string_view name = slash == std::string::npos ? std::string_view(shot.path) : std::string_view(shot.path).substr(slash + 1);
        const double age = secondsBetween(shot.date, now);
        // Up to 60 seconds in the future is accepted, which absorbs small clock differences. A NaN
        // age fails both comparisons and is left out.
        if (!isScreenshotName(name) || !(age >= -60 && age <= window) || hidden.contains(shot.path) || downloaded.contains(shot.path)) continue;
        // The first kept shot of a path wins.
        if (!seen.insert(shot.path).second) continue;
        kept.push_back(&shot);
    }
    // Paths are unique by now, so the tie-break makes the order independent of the order of shots.
    std::ranges::stable_sort(kept, [](const Shot* a, const Shot* b) { return a->date != b->date ? a->date < b->date : a->path < b->path; });
    std::vector<DownloadList::Entry> out;
    for (const Shot* shot : kept) out.push_back(DownloadList::Entry{id(shot->path), shot->path, shot->date, std::nullopt, false});
    return out;
}

}  // namespace morvane::ScreenshotFeed
