/*
 * Declares how the made files of one answer are shown, and the offer to undo a removal. A card
 * holds plain values, and its texts, menu and permissions are worked out from its status on each
 * call, so there is no derived state to refresh. The layout takes a list of cards and sorts them
 * into rows, cards or tiles. The undo offer carries the chat, file and removal time, and its
 * answers depend on the time or event passed in.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What an answer shows for one version of a made file.
struct MadeFileCard {
    // The kind with the one piece of data that goes with it. Being compared by value, two failed
    // statuses with different reasons are not equal.
    struct Status {
        enum class Kind { failed, writing, done, updated, earlierVersion, stopped, removed };
        Kind kind = Kind::done;
        std::string reason;  // failed only

        static Status failed(std::string reason) { return {Kind::failed, std::move(reason)}; }
        // Leaves the reason empty, so a failure should be built with failed, or its texts will end
        // without a cause.
        static Status of(Kind kind) { return {kind, {}}; }
        bool operator==(const Status&) const = default;
    };
    enum class MenuItem { open, saveToFiles, share, remove };
    enum class Action { finish, keep, discard };

    UUID fileID;
    std::string name;
    AttachmentFormat format = AttachmentFormat::unknown;
    std::int64_t version = 1;
    Status status;
    // Used in the texts of done and updated cards only; the other kinds ignore it.
    std::optional<std::string> note;
    bool downloaded = false;  // fetched from the web, not written: it shows by its whole name

    AttachmentKind kind() const { return attachmentKind(format); }
    std::optional<std::string> line() const;
    std::string detail() const;
    std::optional<std::string> rowText() const;
    std::string label() const;
    bool lineIsWarning() const;
    // True for stopped and failed, the same test as the warning line, so a change to one changes
    // both.
    bool isCutShort() const { return lineIsWarning(); }
    bool isRow() const;
    bool showsUpdatedTag() const { return status.kind == Status::Kind::updated; }
    bool isBeingWritten() const { return status.kind == Status::Kind::writing; }
    bool hasMenu() const { return status.kind != Status::Kind::removed; }
    bool canOpen() const;
    bool canRemove() const;
    std::vector<MenuItem> menu() const;
    // wroteSomething matters only for a stopped card, where it adds keep.
    std::vector<Action> actions(bool wroteSomething) const;
    std::string finishMessage() const;
    bool operator==(const MadeFileCard&) const = default;
};

std::string_view key(MadeFileCard::MenuItem item);
std::string_view title(MadeFileCard::MenuItem item);
bool isDestructive(MadeFileCard::MenuItem item);
std::string_view key(MadeFileCard::Action action);
std::string_view title(MadeFileCard::Action action);

// How the cards of one answer are placed.
struct MadeFileAnswerLayout {
    // Both limits are inclusive: the third card is still a card and the sixth tile still fits
    // without folding.
    static constexpr std::size_t cardLimit = 3, gridFold = 6, gridColumns = 3;

    // The constructor fills cards or tiles, not both; rows can stand beside either.
    std::vector<MadeFileCard> rows, cards, tiles;
    // isFolded means some tiles were left out, canFold that all are shown but could be folded.
    // They are not both set.
    bool isFolded = false, canFold = false;

    MadeFileAnswerLayout() = default;
    MadeFileAnswerLayout(const std::vector<MadeFileCard>& all, bool expanded);
    bool isGrid() const { return !tiles.empty(); }
    bool operator==(const MadeFileAnswerLayout&) const = default;
};

// The words of the question asked before a removal; the label of the confirming button is fixed.
struct MadeFileRemoveAsk {
    static constexpr std::string_view confirm = "Remove";
    std::string title, message;
    bool operator==(const MadeFileRemoveAsk&) const = default;
};

// The offer to undo a removal, open for the index's undo window.
struct MadeFileUndo {
    // The chat now on screen, which ends the offer if it is a different one.
    struct ChatShown { UUID chat; bool operator==(const ChatShown&) const = default; };
    // Names the file just removed, so that the offer can tell its own removal from a later one.
    struct Removed { UUID fileID; bool operator==(const Removed&) const = default; };
    struct PanelClosed { bool operator==(const PanelClosed&) const = default; };
    struct Background { bool operator==(const Background&) const = default; };
    using Event = std::variant<ChatShown, Removed, PanelClosed, Background>;

    UUID chat;
    UUID fileID;
    std::string name;
    // The time left is counted from here. If it is left at its default, the offer counts as over
    // at any present-day time.
    Date removedAt{};

    std::string text() const { return name + " removed"; }
    std::string accessibilityLabel() const { return name + " removed. Undo, button."; }
    Date endsAt() const;
    double fractionLeft(Date now) const;
    // The end itself counts as over, which matches takesCommandZ, where now must be before endsAt.
    bool isOver(Date now) const { return now >= endsAt(); }
    bool takesCommandZ(std::optional<UUID> shownChat, bool editingText, Date now) const;
    bool ends(const Event& event) const;
    bool operator==(const MadeFileUndo&) const = default;
};

}  // namespace morvane
