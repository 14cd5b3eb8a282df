#include "MorvaneKit/Agent/MacMadeFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include <fmt/format.h>

#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/Worker.h"

namespace morvane {

namespace fs = std::filesystem;

std::shared_ptr<MacMadeFiles> MacMadeFiles::create(const fs::path& dataFolder) {
    return std::make_shared<MacMadeFiles>(dataFolder);
}

MacMadeFiles::MacMadeFiles(const fs::path& dataFolder) : root_(dataFolder / MobileMadeFiles::folderName) {}

std::optional<fs::path> MacMadeFiles::location(UUID chat, const std::string& relativePath) const {
    // Every path comes from the index; a name read back from a damaged index must not reach
    // outside the chat's folder.
    fs::path relative(relativePath);
    if (relativePath.empty() || relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative)
        if (!FileTabs::isSinglePathComponent(part.string())) return std::nullopt;
    return chatFolder(chat) / relative;
}

void MacMadeFiles::load(UUID chat) {
    if (chats_.peek().contains(chat)) return;
    fs::path index = chatFolder(chat) / MobileMadeFiles::indexName;
    std::error_code ec;
    if (!fs::exists(index, ec)) return;
    auto bytes = readFile(index);
    auto decoded = bytes ? MobileMadeFiles::decode(*bytes) : std::unexpected(bytes.error());
    if (!decoded) {
        // Kept aside rather than left for the next write to replace: every version it lists
        // stays reachable by hand.
        if (auto aside = moveAside(index)) setAside_.push_back(*aside);
        return;
    }
    MobileMadeFiles settled = *decoded;
    auto purged = settled.settleAfterLaunch();
    remove(purged, chat);
    bool changed = !purged.empty() || settled != *decoded;
    cache(chat, std::move(settled));
    if (changed) save(chat);
}

MobileMadeFiles MacMadeFiles::files(UUID chat) const {
    const auto& all = chats_.get();
    if (auto it = all.find(chat); it != all.end()) return it->second;
    return MobileMadeFiles(chat);
}

void MacMadeFiles::cache(UUID chat, MobileMadeFiles index) {
    chats_.modify([&](std::map<UUID, MobileMadeFiles>& all) { all.insert_or_assign(chat, std::move(index)); });
}

void MacMadeFiles::save(UUID chat) {
    const auto& all = chats_.peek();
    auto it = all.find(chat);
    if (it == all.end()) return;
    // A failed save leaves the index in memory as changed; the next change saves it again.
    (void)writeFileAtomically(chatFolder(chat) / MobileMadeFiles::indexName, it->second.encoded());
}

void MacMadeFiles::remove(const std::vector<std::string>& paths, UUID chat) {
    for (const auto& path : paths) {
        auto target = location(chat, path);
        if (!target) continue;
        std::error_code ec;
        fs::remove_all(*target, ec);
    }
}

std::string MacMadeFiles::failureReason(const std::error_code& error) {
    if (error == std::errc::no_space_on_device || error.value() == EDQUOT) return noSpace;
    std::string text = error.message();
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text + ".";
}

std::optional<std::error_code> MacMadeFiles::writeBytes(const fs::path& target, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return ec;
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    fs::path temp = target;
    temp += fmt::format(".tmp-{:016x}", rng());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::error_code(errno, std::generic_category());
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return std::error_code(err, std::generic_category());
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= std::size_t(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return std::error_code(err, std::generic_category());
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return std::error_code(err, std::generic_category());
    }
    return std::nullopt;
}

Task<MacMadeFiles::WriteOutcome> MacMadeFiles::write(UUID chat, std::string name, std::string data,
                                                     std::optional<std::string> note, std::optional<UUID> turnID,
                                                     std::vector<std::string> attached, bool anyKind, Date now,
                                                     std::optional<std::string> source) {
    auto keep = shared_from_this();
    load(chat);
    MobileMadeFiles index = files(chat);
    auto begun = index.beginWrite(name, attached, std::move(note), turnID, anyKind, now);
    if (!begun) {
        WriteOutcome refused;
        refused.refusal = begun.error();
        co_return refused;
    }
    const MadeFileWrite begunWrite = *begun;
    if (source) index.fetchedFrom(begunWrite, std::move(*source));
    // The version is on disk as writing before any byte is.
    cache(chat, std::move(index));
    save(chat);

    const auto size = std::int64_t(data.size());
    std::optional<std::string> failure;
    if (auto target = location(chat, begunWrite.relativePath)) {
        ByteWriter writer = byteWriter;
        fs::path path = *target;
        auto job = [writer, path, bytes = std::move(data)] { return writer(path, bytes); };
        auto result = co_await runOnWorker(std::move(job));
        if (!result) {
            // Cancelled with the run: the run's end stops the version.
            WriteOutcome cancelled;
            cancelled.kind = WriteOutcome::Kind::failed;
            cancelled.write = begunWrite;
            cancelled.reason = result.error().message;
            co_return cancelled;
        }
        if (*result) failure = failureReason(**result);
    } else {
        failure = "The file's place in the chat's folder isn't valid.";
    }

    MobileMadeFiles after = files(chat);
    if (failure) after.failWrite(begunWrite, *failure);
    else after.finishWrite(begunWrite, size);
    cache(chat, std::move(after));
    save(chat);
    bump();
    WriteOutcome outcome;
    outcome.write = begunWrite;
    outcome.kind = failure ? WriteOutcome::Kind::failed : WriteOutcome::Kind::written;
    outcome.size = failure ? 0 : size;
    outcome.reason = failure.value_or("");
    co_return outcome;
}

std::optional<MadeFileWrite> MacMadeFiles::saveEdit(UUID chat, UUID fileID, const std::string& text, Date now) {
    load(chat);
    MobileMadeFiles index = files(chat);
    auto begun = index.beginEdit(fileID, now);
    if (!begun) return std::nullopt;
    auto target = location(chat, begun->relativePath);
    if (!target || writeBytes(*target, text)) return std::nullopt;
    index.finishEdit(*begun, std::int64_t(text.size()), now);
    cache(chat, std::move(index));
    save(chat);
    bump();
    return begun;
}

std::optional<MadeFileWrite> MacMadeFiles::restore(UUID chat, UUID fileID, std::int64_t from, Date now) {
    load(chat);
    MobileMadeFiles index = files(chat);
    const MadeFile* file = index.file(fileID);
    if (!file) return std::nullopt;
    const MadeFileVersion* old = file->version(from);
    if (!old) return std::nullopt;
    auto source = location(chat, file->relativePath(*old));
    auto begun = index.beginRestore(fileID, from, now);
    if (!begun || !source) return std::nullopt;
    auto target = location(chat, begun->relativePath);
    if (!target) return std::nullopt;
    std::error_code ec;
    fs::create_directories(target->parent_path(), ec);
    if (ec) return std::nullopt;
    fs::remove_all(*target, ec);
    if (!fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, ec) || ec) return std::nullopt;
    cache(chat, std::move(index));
    save(chat);
    bump();
    return begun;
}

bool MacMadeFiles::undoChange(UUID chat, UUID fileID) {
    if (!chats_.peek().contains(chat)) return false;
    MobileMadeFiles copy = files(chat);
    auto paths = copy.undoChange(fileID);
    if (paths.empty()) return false;
    cache(chat, std::move(copy));
    remove(paths, chat);
    save(chat);
    bump();
    return true;
}

std::optional<MadeFileRename> MacMadeFiles::rename(UUID chat, UUID fileID, const std::string& to,
                                                   const std::vector<std::string>& attached) {
    load(chat);
    // The index changes only once every move is done.
    MobileMadeFiles copy = files(chat);
    auto renamed = copy.rename(fileID, to, attached);
    if (!renamed) return std::nullopt;
    std::vector<std::pair<fs::path, fs::path>> done;
    auto rollBack = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            std::error_code ignored;
            fs::rename(it->second, it->first, ignored);
        }
    };
    for (const auto& move : renamed->moves) {
        auto from = location(chat, move.from), target = location(chat, move.to);
        if (!from || !target) {
            rollBack();
            return std::nullopt;
        }
        std::error_code ec;
        if (!fs::exists(*from, ec)) continue;
        fs::rename(*from, *target, ec);
        if (ec) {
            rollBack();
            return std::nullopt;
        }
        done.emplace_back(*from, *target);
    }
    cache(chat, std::move(copy));
    save(chat);
    bump();
    return renamed;
}

void MacMadeFiles::stopWrites(UUID chat) {
    if (!chats_.peek().contains(chat)) return;
    MobileMadeFiles copy = files(chat);
    copy.stopWrites();
    if (copy == chats_.peek().at(chat)) return;
    cache(chat, std::move(copy));
    save(chat);
}

void MacMadeFiles::keepAsItIs(UUID fileID, UUID chat) {
    if (!chats_.peek().contains(chat)) return;
    MobileMadeFiles copy = files(chat);
    if (!copy.keepAsItIs(fileID)) return;
    cache(chat, std::move(copy));
    save(chat);
}

void MacMadeFiles::discard(UUID fileID, UUID chat) {
    if (!chats_.peek().contains(chat)) return;
    MobileMadeFiles copy = files(chat);
    auto paths = copy.discard(fileID);
    if (paths.empty()) return;
    cache(chat, std::move(copy));
    remove(paths, chat);
    save(chat);
}

void MacMadeFiles::remove(UUID fileID, UUID chat, Date now) {
    undoEnds(MadeFileUndo::Removed{fileID});
    if (!chats_.peek().contains(chat)) return;
    MobileMadeFiles copy = files(chat);
    const MadeFile* file = copy.file(fileID);
    if (!file) return;
    std::string name = file->name;
    if (!copy.remove(fileID, now)) return;
    cache(chat, std::move(copy));
    save(chat);
    undo_ = MadeFileUndo{chat, fileID, name, now};
    schedulePurge();
}

void MacMadeFiles::undoEnds(const MadeFileUndo::Event& event) {
    auto pending = undo_.peek();
    if (!pending || !pending->ends(event)) return;
    undo_ = std::nullopt;
    if (!chats_.peek().contains(pending->chat)) return;
    MobileMadeFiles copy = files(pending->chat);
    auto paths = copy.finishRemoval(pending->fileID);
    if (paths.empty()) return;
    cache(pending->chat, std::move(copy));
    remove(paths, pending->chat);
    save(pending->chat);
}

void MacMadeFiles::schedulePurge() {
    purgeTimer_.reset();
    std::optional<Date> due;
    for (const auto& [chat, index] : chats_.peek())
        if (auto next = index.nextPurge(); next && (!due || *next < *due)) due = next;
    if (!due) return;
    auto wait = std::max(Date::duration::zero(), *due - std::chrono::system_clock::now());
    auto sleep = std::chrono::duration_cast<std::chrono::milliseconds>(wait) + std::chrono::milliseconds(50);
    std::weak_ptr<MacMadeFiles> weak = weak_from_this();
    purgeTimer_ = spawn([weak, sleep]() -> Task<void> {
        auto slept = co_await sleepFor(sleep);
        if (!slept) co_return;
        if (auto self = weak.lock()) self->purgeDue(std::chrono::system_clock::now());
    });
}

void MacMadeFiles::purgeDue(Date now) {
    if (auto pending = undo_.peek(); pending && now >= pending->removedAt + MobileMadeFiles::undoWindow) undo_ = std::nullopt;
    std::vector<UUID> ids;
    for (const auto& [chat, index] : chats_.peek()) ids.push_back(chat);
    for (UUID chat : ids) {
        MobileMadeFiles copy = files(chat);
        auto paths = copy.purge(now);
        if (paths.empty()) continue;
        cache(chat, std::move(copy));
        remove(paths, chat);
        save(chat);
    }
    schedulePurge();
}

}  // namespace morvane
