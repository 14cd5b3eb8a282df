#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Skills/SkillMention.h"
#include "MorvaneMac/UI/Agent/MorvaneComposerCaret.h"

namespace morvane {

class MorvaneChatTranscript;
class MorvaneConnectPrompt;

class MacAgent;
class MorvaneComposerField;
class MorvaneTabChipView;
class MorvaneContextRing;
class AgentMenuButton;
class PadPopoverPresenter;

// What the panel's pieces share: the draft, the composer's focus, the turn being edited, the
// removed tab chip, and which of the header's popovers and dialogs are open.
class AgentPanelState : public Observable {
public:
    struct SessionInfoRequest {
        UUID chat;
        bool fromHistory = false;
        bool operator==(const SessionInfoRequest&) const = default;
    };
    Observed<std::string> draft{this};
    Observed<bool> focused{this, false};
    Observed<std::optional<UUID>> editingTurn{this};
    Observed<std::optional<UUID>> dismissedTabID{this};
    Observed<bool> historyOpen{this, false};
    Observed<std::optional<SessionInfoRequest>> sessionInfo{this};
    Observed<std::optional<UUID>> renaming{this};
    Observed<std::string> newName{this};
};

// The state of the skill-mention popup.
class MorvaneSkillMentions : public Observable {
public:
    struct Mention {
        std::size_t dollar = 0;
        std::vector<SkillMention::Skill> skills;
        bool operator==(const Mention&) const = default;
    };
    Observed<std::vector<SkillMention::Skill>> offered{this};
    Observed<std::size_t> selected{this, 0};
    Observed<std::optional<std::size_t>> dismissed{this};
    // The mention typed before the caret, unless the user closed it, with the skills it matches.
    std::optional<Mention> active(const std::string& text, std::size_t caret) const;
};

// A place that gives up all of its height before its neighbours give up any of theirs: in less
// room than what it holds needs, that is cut off at its end.
class AgentPanelYielding : public Gtk::Widget {
public:
    explicit AgentPanelYielding(Gtk::Widget& child);
    ~AgentPanelYielding() override;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void release();
    Gtk::Widget& child_;
    sigc::connection disposed_;
};

// The agent side panel: header, the chat (or the connect prompt while no key is set), the
// places of the cards the displayed chat's run waits on, and the composer.
class AgentPanelView : public Gtk::Box {
public:
    // How a failed last turn's message reads, for the composer's placeholder.
    enum class FailureKind { other, keyRejected, chatFull };
    struct Options {
        Options() {}
        std::function<void()> close;
        std::function<void()> openSettings;
        int buttonSize = 30;
        // The skills the user may mention.
        std::function<std::vector<SkillMention::Skill>()> offeredSkills;
        // Classifies a failed turn's message.
        std::function<FailureKind(const std::string& message)> classifyFailure;
        // A task page's column: no header; while `empty` holds (and a key is set) the heading
        // above the composer and the starters below it, centred; the task's own placeholder.
        struct TaskColumn {
            std::function<Gtk::Widget*()> heading;
            std::function<Gtk::Widget*(AgentPanelView&)> starters;
            std::function<bool()> empty;
            std::function<std::optional<std::string>()> placeholder;
        };
        std::optional<TaskColumn> task;
    };
    AgentPanelView(std::shared_ptr<MacAgent> agent, Options options = Options());
    ~AgentPanelView() override;

    AgentPanelState& state() { return state_; }
    MorvaneComposerCaret& caret() { return caret_; }
    MorvaneSkillMentions& mentions() { return mentions_; }
    MorvaneComposerField& field() { return *field_; }

    // The places of the cards, top to bottom; each shows while its part of the run is there.
    Gtk::Box& queueSlot() { return queueSlot_; }
    Gtk::Box& confirmationSlot() { return confirmationSlot_; }
    Gtk::Box& questionSlot() { return questionSlot_; }
    Gtk::Box& skillDraftSlot() { return skillDraftSlot_; }
    Gtk::Box& retrySlot() { return retrySlot_; }

    // Turns the draft into one call on the agent: answer a confirmation, resend an edited
    // turn, steer or send.
    void submit(bool steer);
    bool mentionKey(MorvaneComposerKey key);
    void pickSkill(const SkillMention::Skill& skill, std::size_t dollar);
    void newChat();
    // The open panel of "Attach files…".
    void chooseFiles();
    // Starts editing an earlier message of the user.
    void edit(UUID turn);

    struct PlaceholderFacts {
        bool needsKey = false;
        bool keyLocked = false;  // the key is kept in a locked keyring
        bool readingKeys = false;  // the keys are still being read from the keyring
        bool keyringSilent = false;  // and the keyring has not answered for a while
        bool running = false;
        bool questions = false;
        bool confirmation = false;
        std::optional<FailureKind> lastFailure;
        bool interrupted = false;
        bool hasTurns = false;
        bool operator==(const PlaceholderFacts&) const = default;
    };
    static std::string placeholder(const PlaceholderFacts& facts);
    PlaceholderFacts placeholderFacts() const;

    enum class SendForm { stop, queue, send, disabled };
    static SendForm sendForm(bool running, bool hasText);

    // The chat as plain text: each turn's message, tool steps, answer and outcome.
    std::string transcriptText() const;
    MorvaneChatTranscript& transcript() { return *transcript_; }

private:
    void buildHeader();
    void buildComposer();
    void buildCards();
    void observe();
    void showMentions();
    Gtk::Widget* sessionInfoContent();
    void requestSessionInfo(UUID chat, bool fromHistory, int delayMs);
    // Fills the rename field with the chat's title, then opens the dialog after the delay.
    void askRename(UUID chat, int delayMs);
    void showRenameDialog(std::optional<UUID> chat);
    void installShortcuts();
    void pressesAfterACardChange();
    // The button drawn at a point of the panel, if any; of a card, at a point of the window's surface.
    Gtk::Button* buttonAt(double x, double y);
    Gtk::Button* cardButtonAt(double surfaceX, double surfaceY);

    std::shared_ptr<MacAgent> agent_;
    Options options_;
    AgentPanelState state_;
    MorvaneComposerCaret caret_;
    MorvaneSkillMentions mentions_;

    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Button* title_ = nullptr;
    Gtk::Box titleFace_{Gtk::Orientation::HORIZONTAL, 7};
    Gtk::Box orbPlace_;
    Gtk::Label titleText_;
    AgentMenuButton* more_ = nullptr;
    std::unique_ptr<PadPopoverPresenter> history_;
    std::unique_ptr<PadPopoverPresenter> infoFromHistory_;
    std::unique_ptr<PadPopoverPresenter> infoFromMore_;

    Gtk::Box central_{Gtk::Orientation::VERTICAL};
    // The chat yields its room to the cards and the composer in a short window.
    AgentPanelYielding centralPlace_{central_};
    MorvaneConnectPrompt* connect_ = nullptr;
    MorvaneChatTranscript* transcript_ = nullptr;

    Gtk::Box queueSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Box confirmationSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Box questionSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Box skillDraftSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Box retrySlot_{Gtk::Orientation::VERTICAL};
    const std::array<Gtk::Widget*, 5> cardSlots_{&queueSlot_, &confirmationSlot_, &questionSlot_, &skillDraftSlot_, &retrySlot_};

    Gtk::Box composer_{Gtk::Orientation::VERTICAL, 10};
    Gtk::ScrolledWindow chipScroller_;
    Gtk::Box chips_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Widget* badge_ = nullptr;
    MorvaneTabChipView* tabChip_ = nullptr;
    MorvaneComposerField* field_ = nullptr;
    Gtk::Popover mentionPopup_;
    Gtk::Box mentionRows_{Gtk::Orientation::VERTICAL};
    Gtk::Box bar_{Gtk::Orientation::HORIZONTAL, 6};
    AgentMenuButton* options_menu_ = nullptr;
    AgentMenuButton* confirmPill_ = nullptr;
    AgentMenuButton* modelPill_ = nullptr;
    Gtk::Image confirmSymbol_;
    Gtk::Label confirmText_;
    MorvaneContextRing* ring_ = nullptr;
    Gtk::Button send_;
    Gtk::Stack sendFace_;

    std::unique_ptr<Gtk::MessageDialog> renameDialog_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    std::vector<ObservationToken> watches_;
    std::vector<sigc::connection> timers_;
    Gtk::Button* pressedThrough_ = nullptr;
    bool reachedButton_ = false;
};

}  // namespace morvane
