#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Chats/MacChatSession.h"
#include "MorvaneCore/Chats/MobileAgentChats.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The chats folder ("morvane-chats" in the data folder) with one JSON file per chat, named
// by the chat's id; beside them the tab-to-chat map and a folder per chat for its pictures.
// Nothing here reports a failure: a chat that cannot be written keeps its previous file,
// one that cannot be read is none. A file that is there but cannot be read as a chat is
// moved aside to "<name>.unreadable" rather than ever being written over.
class MacChatStore {
public:
    explicit MacChatStore(const std::filesystem::path& dataFolder);

    const std::filesystem::path& folder() const { return folder_; }
    // <folder>/<UPPER-CASE ID>.json
    std::filesystem::path url(UUID id) const;
    // <folder>/<UPPER-CASE ID>: the chat's own folder (its pictures and files).
    std::filesystem::path chatFolder(UUID id) const;

    // Writes the chat whole and atomically; a chat without turns is never written.
    template <class Message>
    void save(const MacChatSession<Message>& session) const {
        if (session.turns.empty()) return;
        std::string bytes;
        try {
            bytes = encodeJsonEscapingSlashes(Json(session));
        } catch (const std::exception&) {
            return;
        }
        write(session.id, bytes);
    }

    // The chat in its file with the turns left running closed, or none.
    template <class Message>
    std::optional<MacChatSession<Message>> load(UUID id) const {
        auto json = read(id);
        if (!json) return std::nullopt;
        auto session = jsonDecode<MacChatSession<Message>>(*json);
        if (!session) {
            setAside(id);
            return std::nullopt;
        }
        return std::move(*session).loaded();
    }

    // Removes the chat's file and its step screenshots.
    void deleteChat(UUID id) const;

    // One entry per readable chat file, newest first; equal dates keep the folder's order.
    std::vector<MobileAgentChats::Summary> list() const;

private:
    void write(UUID id, const std::string& bytes) const;
    // The parsed file; none when it is missing or unreadable. A file that is not JSON is set aside.
    std::optional<Json> read(UUID id) const;
    void setAside(UUID id) const;

    std::filesystem::path folder_;
    struct Listing;
    std::shared_ptr<Listing> listing_;  // what the last listing read, by file
};

}  // namespace morvane
