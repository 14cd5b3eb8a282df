#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Chats/ChatHistoryRowMenu.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

class MacAgent;

// The list of the user's chats the panel header opens: a search field, the chats grouped by
// date with what each is doing or when it changed, and "New chat". A row's context menu
// renames the chat, shows its session information or opens the library at its agents.
class MorvaneChatHistoryMenu : public Gtk::Box {
public:
    struct Actions {
        std::function<void()> close;
        std::function<void(UUID)> rename;
        std::function<void(UUID)> sessionInfo;
    };
    MorvaneChatHistoryMenu(std::shared_ptr<MacAgent> agent, Actions actions);
    ~MorvaneChatHistoryMenu() override;

    Gtk::Entry& search() { return search_; }
    // Chooses an item of a row's context menu, as the menu's own entries do.
    void choose(ChatHistoryRowMenu::Item item, UUID chat);

    struct Row {
        UUID id;
        std::string title;
        std::string subtitle;
        std::optional<UUID> tab;
        bool running = false;
        bool current = false;
        bool operator==(const Row&) const = default;
    };
    struct Group {
        std::string title;
        std::vector<Row> rows;
        bool operator==(const Group&) const = default;
    };
    struct Contents {
        std::vector<Group> groups;
        bool searching = false;
        bool operator==(const Contents&) const = default;
    };
    // What the list shows now, for the search text.
    Contents contents() const;

private:
    void show(const Contents& contents);
    Gtk::Widget* row(const Row& row);
    void openRowMenu(Gtk::Widget& anchor, UUID chat, double x, double y);
    // Closes the popover first, then acts on a later turn, once the menu is down.
    void closeThen(std::function<void()> action);

    std::shared_ptr<MacAgent> agent_;
    Actions actions_;
    class Query : public Observable {
    public:
        Observed<std::string> text{this};
    } query_;

    Gtk::Box searchBox_{Gtk::Orientation::HORIZONTAL, 7};
    Gtk::Entry search_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box list_{Gtk::Orientation::VERTICAL, 0};
    Gtk::Button newChat_;
    Gtk::Popover rowMenu_;
    ObservationToken shown_;
};

}  // namespace morvane
