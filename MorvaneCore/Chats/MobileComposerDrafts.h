#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The composer's unsent text, attached files and edited turn of one chat. `File` is the front
// end's own file record: comparable, with an `id`.
template <class File>
struct MobileComposerDraft {
    std::string text;
    std::optional<UUID> editingTurn;
    std::vector<File> files;

    // Only text with no characters at all counts as empty; blanks are a draft.
    bool isEmpty() const { return text.empty() && !editingTurn && files.empty(); }
    bool operator==(const MobileComposerDraft&) const = default;
};

// One draft per chat, so moving between chats never loses what was typed. Never holds an
// empty draft. Memory only.
template <class File>
class MobileComposerDrafts {
public:
    using Draft = MobileComposerDraft<File>;
    using FileID = std::decay_t<decltype(std::declval<File>().id)>;

    const std::map<UUID, Draft>& byChat() const { return byChat_; }

    // An empty draft for a chat without one; reading stores nothing.
    Draft operator[](UUID chat) const {
        auto it = byChat_.find(chat);
        return it == byChat_.end() ? Draft{} : it->second;
    }
    void set(UUID chat, Draft draft) {
        if (draft.isEmpty()) byChat_.erase(chat);
        else byChat_.insert_or_assign(chat, std::move(draft));
    }
    // Changes the chat's draft in place, then stores it as `set` does.
    void modify(UUID chat, const std::function<void(Draft&)>& change) {
        Draft draft = (*this)[chat];
        change(draft);
        set(chat, std::move(draft));
    }

    void sent(UUID chat) { byChat_.erase(chat); }
    void deleted(UUID chat) { byChat_.erase(chat); }

    // Changes the first file with that id, in the first draft that holds one; calls `change`
    // at most once.
    void updateFile(const FileID& id, const std::function<void(File&)>& change) {
        for (auto& [chat, draft] : byChat_) {
            auto file = std::ranges::find_if(draft.files, [&](const File& f) { return f.id == id; });
            if (file == draft.files.end()) continue;
            change(*file);
            return;
        }
    }

    // Whether the panel stays with the shown chat when a tab without a chat of its own is
    // selected: an unsent draft holds it.
    bool keepsChat(std::optional<UUID> onTab, UUID shown) const { return !onTab && byChat_.contains(shown); }

    std::optional<UUID> chat(const FileID& file) const {
        for (const auto& [chat, draft] : byChat_)
            if (std::ranges::any_of(draft.files, [&](const File& f) { return f.id == file; })) return chat;
        return std::nullopt;
    }

    bool operator==(const MobileComposerDrafts&) const = default;

private:
    std::map<UUID, Draft> byChat_;
};

}  // namespace morvane
