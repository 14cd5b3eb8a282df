/*
 * Keeps each chat as one JSON file named by its id, with a folder of the same name beside it for
 * its screenshots. Writing, reading and deleting go straight to disk, while listing keeps a cache
 * of summaries so that unchanged files are not read again. The cache is checked against file
 * metadata on each listing, so the other methods need not update it.
 */
#include "MorvaneCore/Chats/MacChatStore.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

#include "MorvaneCore/Chats/MobileAgentShots.h"
#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

namespace fs = std::filesystem;

// A chat file's summary stays valid while the file is the same one, unchanged.
struct MacChatStore::Listing {
    // The change time is compared too, because a program can set the modification time back but
    // not that one through the same call.
    struct Stamp {
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified {}, changed{};
        bool operator==(const Stamp& o) const {
            return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
                   changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
        }
    };
    // An absent summary is cached as well, so a file that gives none is not read again until its
    // stamp changes.
    struct Entry {
        Stamp stamp;
        std::optional<MobileAgentChats::Summary> summary;
    };
    std::map<std::string, Entry> byName;
};

// The folder is not created here but at the first write; until then listing finds nothing. Holding
// the cache by pointer lets the const list() replace its contents.
MacChatStore::MacChatStore(const fs::path& dataFolder) : folder_(dataFolder / "morvane-chats"), listing_(std::make_shared<Listing>()) {}

fs::path MacChatStore::url(UUID id) const { return folder_ / (id.string() + ".json"); }

fs::path MacChatStore::chatFolder(UUID id) const { return folder_ / id.string(); }

void MacChatStore::write(UUID id, const std::string& bytes) const {
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    (void)writeFileAtomically(url(id), bytes);
}

std::optional<Json> MacChatStore::read(UUID id) const {
    auto bytes = readFile(url(id));
    if (!bytes) return std::nullopt;
    auto json = parseJson(*bytes);
    // Only bytes that were read but do not parse are set aside; a file that cannot be read stays
    // where it is.
    if (!json) setAside(id);
    return json;
}

void MacChatStore::setAside(UUID id) const { (void)moveAside(url(id)); }

void MacChatStore::deleteChat(UUID id) const {
    std::error_code ignored;
    // The chat file goes first, so if the rest fails the chat is already gone from the list and
    // only pictures remain.
    fs::remove(url(id), ignored);
    fs::path own = chatFolder(id);
    fs::remove_all(own / std::string(MobileAgentShots::folderName), ignored);
    fs::remove(own, ignored);  // only when nothing else is kept there
}

std::vector<MobileAgentChats::Summary> MacChatStore::list() const {
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder sets `error` and skips the loop; an error midway ends it and keeps the
    // names found so far.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // 41 is 36 characters of id text plus 5 of ".json"; the chats' own folders, 36 long, drop
        // out here.
        if (name.size() != 41 || !name.ends_with(".json")) continue;
        if (!UUID::fromString(std::string_view(name).substr(0, 36))) continue;
        names.push_back(std::move(name));
    }
    // Directory order is unspecified. Sorting by name, with the stable sort at the end, gives
    // chats of equal date the same order each time.
    std::sort(names.begin(), names.end());

    std::map<std::string, Listing::Entry> seen;
    std::vector<MobileAgentChats::Summary> out;
    for (auto& name : names) {
        fs::path path = folder_ / name;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // The stamp is taken before the file is read: if the file changes in between, the stored
        // stamp is the older one and the next listing reads it again.
        Listing::Stamp stamp{info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
        auto cached = listing_->byName.find(name);
        Listing::Entry entry;
        if (cached != listing_->byName.end() && cached->second.stamp == stamp) {
            // Moving out of the old cache is fine because the whole map is replaced below, which
            // also drops files that are gone.
            entry = std::move(cached->second);
        } else {
            auto bytes = readFile(path);
            if (!bytes) continue;
            entry = {stamp, MobileAgentChats::summary(*bytes)};
        }
        if (entry.summary) out.push_back(*entry.summary);
        seen.emplace(std::move(name), std::move(entry));
    }
    listing_->byName = std::move(seen);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
    return out;
}

}  // namespace morvane
