#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// The store of the files the agent makes in each chat, and the only writer of their folders:
// one index per chat, read once per run, saved whole and atomically after every change.
// Main thread only; the bytes of an agent write go to disk on a worker thread.
// callback-safe: each write holds the store (shared_from_this) until it ends
class MacMadeFiles : public Observable, public std::enable_shared_from_this<MacMadeFiles> {
public:
    static inline const std::string noSpace = "There isn\u2019t enough space on " + std::string(PlatformWords::thisComputer) + ".";

    struct WriteOutcome {
        enum class Kind { written, refused, failed };
        Kind kind = Kind::refused;
        MadeFileWrite write;
        std::int64_t size = 0;
        std::optional<MadeFileRefusal> refusal;
        std::string reason;
    };
    // Writes a version's bytes whole and atomically; none on success, else the error. Runs on
    // a worker thread, so it must touch nothing of the store.
    using ByteWriter = std::function<std::optional<std::error_code>(const std::filesystem::path& target, const std::string& bytes)>;

    static std::shared_ptr<MacMadeFiles> create(const std::filesystem::path& dataFolder);
    explicit MacMadeFiles(const std::filesystem::path& dataFolder);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path chatFolder(UUID chat) const { return root_ / chat.string(); }
    // The bytes of a relative path of a chat; none for a path that would leave the chat's folder.
    std::optional<std::filesystem::path> location(UUID chat, const std::string& relativePath) const;

    const std::map<UUID, MobileMadeFiles>& chats() const { return chats_.get(); }
    std::int64_t revision() const { return revision_.get(); }
    const std::optional<MadeFileUndo>& undo() const { return undo_.get(); }

    void load(UUID chat);
    // The cached index, or a fresh empty one that is not cached. Never reads the disk.
    MobileMadeFiles files(UUID chat) const;

    // `source` is the address bytes fetched from the web came from.
    Task<WriteOutcome> write(UUID chat, std::string name, std::string data, std::optional<std::string> note,
                             std::optional<UUID> turnID, std::vector<std::string> attached, bool anyKind, Date now,
                             std::optional<std::string> source = std::nullopt);
    std::optional<MadeFileWrite> saveEdit(UUID chat, UUID fileID, const std::string& text, Date now);
    std::optional<MadeFileWrite> restore(UUID chat, UUID fileID, std::int64_t from, Date now);
    bool undoChange(UUID chat, UUID fileID);
    std::optional<MadeFileRename> rename(UUID chat, UUID fileID, const std::string& to, const std::vector<std::string>& attached);
    void stopWrites(UUID chat);
    void keepAsItIs(UUID fileID, UUID chat);
    void discard(UUID fileID, UUID chat);

    // Removal: the file goes from the lists at once, its bytes when the undo window is over.
    void remove(UUID fileID, UUID chat, Date now);
    void undoEnds(const MadeFileUndo::Event& event);

    // The sentence a failed byte write reports.
    static std::string failureReason(const std::error_code& error);
    static std::optional<std::error_code> writeBytes(const std::filesystem::path& target, const std::string& bytes);
    ByteWriter byteWriter = &MacMadeFiles::writeBytes;
    // Moves aside the index files that could not be read, so no later save replaces them.
    std::vector<std::filesystem::path> setAside() const { return setAside_; }

private:
    void cache(UUID chat, MobileMadeFiles index);
    void save(UUID chat);
    void remove(const std::vector<std::string>& paths, UUID chat);
    void bump() { revision_ = revision_.peek() + 1; }
    void schedulePurge();
    void purgeDue(Date now);

    std::filesystem::path root_;
    Observed<std::map<UUID, MobileMadeFiles>> chats_{this};
    Observed<std::int64_t> revision_{this, 0};
    Observed<std::optional<MadeFileUndo>> undo_{this};
    ScopedTask purgeTimer_;
    std::vector<std::filesystem::path> setAside_;
};

}  // namespace morvane
