// The agent controller's made-files services: short compositions over the store and the chats.
#include <algorithm>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/FileTabs/MacFileTabs.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileMenu.h"

namespace morvane {

// The running turn is taken to be the last one in the chat's session. None comes back when no run
// is registered for the chat, when it has no session, or when the session has no turns, since
// `back()` needs at least one.
std::optional<UUID> MacAgent::runningTurnID(UUID chat) const {
    if (!runs().contains(chat)) return std::nullopt;
    const auto& all = sessions();
    auto it = all.find(chat);
    if (it == all.end() || it->second.turns.empty()) return std::nullopt;
    return it->second.turns.back().id;
}

// The chat is loaded first because the lookup after it sees only what the store holds in memory. A
// chat still absent after that gives an empty list.
std::vector<MadeFileCard> MacAgent::madeFileCards(UUID turn, UUID chat) {
    madeFiles_->load(chat);
    const auto& chats = madeFiles_->chats();
    auto it = chats.find(chat);
    return it == chats.end() ? std::vector<MadeFileCard>{} : it->second.cards(turn);
}

std::vector<std::string> MacAgent::madeFileNames(UUID chat) {
    madeFiles_->load(chat);
    return madeFiles_->files(chat).names();
}

// Being const, this loads nothing: a chat the store has not loaded yet gives none, where
// `madeFileCards` would load it first.
std::optional<std::string> MacAgent::madeFilesSummary(UUID chat) const {
    const auto& chats = madeFiles_->chats();
    auto it = chats.find(chat);
    return it == chats.end() ? std::nullopt : it->second.modelSummary();
}

// Judges the version the card names, not the one the file keeps. A missing chat, file or version
// counts as nothing written, and so does a size of 0.
bool MacAgent::madeFileWroteSomething(const MadeFileCard& card, UUID chat) const {
    const auto& chats = madeFiles_->chats();
    auto it = chats.find(chat);
    if (it == chats.end()) return false;
    const MadeFile* file = it->second.file(card.fileID);
    const MadeFileVersion* version = file ? file->version(card.version) : nullptr;
    return version && version->size > 0;
}

// Keep and discard change the store under `chat`; finish goes out as a message through `send` and
// leaves the store alone here.
void MacAgent::madeFileAction(MadeFileCard::Action action, const MadeFileCard& card, UUID chat) {
    switch (action) {
        case MadeFileCard::Action::finish: send(card.finishMessage(), std::nullopt); break;
        case MadeFileCard::Action::keep: madeFiles_->keepAsItIs(card.fileID, chat); break;
        case MadeFileCard::Action::discard: madeFiles_->discard(card.fileID, chat); break;
    }
}

std::optional<UUID> MacAgent::openMadeFile(UUID chat, UUID fileID, std::optional<std::int64_t> version) {
    loadFileTabChat(chat);
    // The version goes in as asked, because only the content this fetches can tell which versions
    // exist. The tab's own address is built afterwards from the checked one.
    FileTabAddress asked{FileTabAddress::Source::made, chat, fileID, version ? std::optional(int(*version)) : std::nullopt};
    auto content = fileTabContent(asked);
    if (!content) return std::nullopt;
    // A version the file cannot show (still being written, failed) is not pinned: the tab shows the kept one.
    if (version && std::ranges::none_of(content->versions, [&](const FileTabVersion& v) { return v.number == *version; }))
        version.reset();
    // `version` may be empty by now. Asked for 3 while the content lists 1 and 2, the check above
    // clears it and the address is built without a number; an empty list clears it as well.
    return browser_->openFileTab(MacFileTabs::address(chat, fileID, version, *content), content->name);
}

// Only a card for an earlier version pins its number. The others pass none, so their tab is not
// tied to the version the card was made for.
void MacAgent::openMadeFile(const MadeFileCard& card, UUID chat) {
    if (!card.canOpen()) return;
    std::optional<std::int64_t> version;
    if (card.status.kind == MadeFileCard::Status::Kind::earlierVersion) version = card.version;
    openMadeFile(chat, card.fileID, version);
}

std::optional<MadeFileRemoveAsk> MacAgent::removeAsk(UUID chat, UUID fileID) const {
    const auto& chats = madeFiles_->chats();
    auto it = chats.find(chat);
    return it == chats.end() ? std::nullopt : it->second.removeAsk(fileID);
}

void MacAgent::removeMadeFile(UUID chat, UUID fileID) {
    madeFiles_->remove(fileID, chat, std::chrono::system_clock::now());
    browser_->closeFileTabs(fileID);
}

// The tabs take the name read back from the store, not `to`, so they show whatever the store ended
// up with. `index` must stay a named local, as `file` points into it.
void MacAgent::renameMadeFile(UUID chat, UUID fileID, const std::string& to) {
    madeFiles_->rename(chat, fileID, to, fileHandles(chat));
    MobileMadeFiles index = madeFiles_->files(chat);
    if (const MadeFile* file = index.file(fileID)) browser_->renameFileTabs(fileID, file->name);
}

Task<std::optional<MacAgent::FoundFile>> MacAgent::madeFileAsAttachment(std::string name, UUID chat) {
    madeFiles_->load(chat);
    // This copy lives in the coroutine's frame. `made` and `kept` point into it and `made->name`
    // is read again after the await, when the store itself may have changed.
    MobileMadeFiles index = madeFiles_->files(chat);
    const MadeFile* made = index.file(name);
    const MadeFileVersion* kept = made ? made->kept() : nullptr;
    // No such name, no kept version and no location all end as an empty `path`, so the one test
    // below covers them. Past it, `made` and `kept` are not null.
    auto path = kept ? madeFiles_->location(chat, made->relativePath(*kept)) : std::nullopt;
    if (!path) co_return std::nullopt;
    MobileAttachment file = MobileAttachment::make(made->id, made->name, kept->size, {}, made->format(), std::nullopt, *path);
    // The path, name and format are captured by value, so the worker uses nothing from this frame
    // or from the agent.
    auto read = [path = *path, fileName = file.name, format = file.format] {
        auto bytes = readFile(path);
        if (!bytes) return AttachmentContent::unreadable("Couldn\u2019t open it.");
        return MacAttachmentFiles::readers().read(*bytes, fileName, format);
    };
    auto done = co_await runOnWorker(std::move(read));
    // A worker that brings nothing back is treated like a file that cannot be read: the caller
    // still gets the attachment, with the reason as its content.
    file.content = done ? std::move(*done) : AttachmentContent::unreadable("Couldn\u2019t open it.");
    co_return FoundFile{std::move(file), made->name};
}

// The file is looked up in the chat on display, since the card alone does not say which chat it
// belongs to.
std::optional<std::filesystem::path> MacAgent::madeFileToSave(const MadeFileCard& card) const {
    const UUID chat = displayedID();
    MobileMadeFiles index = madeFiles_->files(chat);
    const MadeFile* file = index.file(card.fileID);
    if (!file) return std::nullopt;
    const MadeFileVersion* version = file->version(card.version);
    if (!version) version = file->kept();  // the card's version was undone or discarded
    if (!version) return std::nullopt;
    return madeFiles_->location(chat, file->relativePath(*version));
}

void MacAgent::saveMadeFile(const MadeFileCard& card, bool share) {
    auto path = madeFileToSave(card);
    if (!path) return;
    std::string name = path->filename().string();
    if (share) MadeFileExport::share(*path, name, MadeFileExport::keyWindow());
    else MadeFileExport::save(*path, name, MadeFileExport::keyWindow());
}

// Open sessions are asked first, by key; only a chat not found there costs a walk through the
// saved history.
bool MacAgent::chatExists(UUID chat) const {
    if (sessions().contains(chat)) return true;
    const auto& history = savedHistory();
    return std::any_of(history.begin(), history.end(), [&](const auto& summary) { return summary.id == chat; });
}

}  // namespace morvane
