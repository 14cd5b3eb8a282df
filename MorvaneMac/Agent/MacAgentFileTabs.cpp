// The agent controller's file-tab services: what a file tab shows and where its bytes lie.
#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

namespace {
// Empty when the chat's session isn't in memory, so callers can tell a missing title from an empty
// one.
std::optional<std::string> titleOf(const std::map<UUID, MacAgent::Session>& sessions, UUID chat) {
    auto it = sessions.find(chat);
    return it == sessions.end() ? std::nullopt : std::optional(it->second.title);
}
}  // namespace

std::vector<AttachedFileRef> MacAgent::attachedFileRefs(UUID chat) {
    // Restored once per chat, so only once its session is in memory (`loadFileTabChat`).
    if (sessions().contains(chat)) restoreChatFiles(chat);
    std::vector<AttachedFileRef> refs;
    auto kept = chatFiles_.find(chat);
    if (kept == chatFiles_.end()) return refs;
    // The last argument records whether the file has a URL here; `openAttachedFile` opens a tab
    // only for a ref that is held.
    for (const auto& file : kept->second) refs.emplace_back(file.id, file.name, file.format, file.fileURL.has_value());
    return refs;
}

// A file that is known but not held gives the same empty result as an unknown one, and no tab is
// opened.
std::optional<UUID> MacAgent::openAttachedFile(UUID chat, UUID fileID) {
    if (sessions().contains(chat)) restoreChatFiles(chat);
    for (const auto& ref : attachedFileRefs(chat))
        if (ref.id == fileID && ref.isHeld)
            return browser_->openFileTab(FileTabAddress::attached(fileID, chat), ref.name);
    return std::nullopt;
}

// Attached files are looked up among the chat's refs, others in the made files of the chat. Both
// come up empty until that chat is loaded, which `loadFileTabChat` asks for.
std::optional<FileTabContent> MacAgent::fileTabContent(const FileTabAddress& address) {
    auto title = titleOf(sessions(), address.chat);
    if (address.source == FileTabAddress::Source::attached) {
        for (const auto& ref : attachedFileRefs(address.chat))
            if (ref.id == address.file) return FileTabs::content(ref, title);
        return std::nullopt;
    }
    const auto& chats = madeFiles_->chats();
    auto it = chats.find(address.chat);
    if (it == chats.end()) return std::nullopt;
    return FileTabs::content(address, it->second, title);
}

std::optional<std::filesystem::path> MacAgent::fileTabURL(const FileTabAddress& address) {
    if (address.source == FileTabAddress::Source::attached) {
        if (sessions().contains(address.chat)) restoreChatFiles(address.chat);
        return fileURL(address.chat, address.file);
    }
    // A made file has no URL of its own: its relative path comes from the tab's content and is
    // then resolved within the chat.
    auto content = fileTabContent(address);
    if (!content || !content->relativePath) return std::nullopt;
    return madeFiles_->location(address.chat, *content->relativePath);
}

// Both stores are asked, since made files and the session that attached files depend on are kept
// apart.
void MacAgent::loadFileTabChat(UUID chat) {
    madeFiles_->load(chat);
    chats_.loadChat(chat);
}

}  // namespace morvane
