#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesInAnswer.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneMarkdownView.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneStepRow.h"

namespace morvane {

// Everything one turn shows, read from the controller; views compare it to skip redraws.
struct MorvaneTurnFacts {
    UUID chat;
    MacAgent::Turn turn;
    bool isLast = false;
    bool live = false;            // the last turn of a running chat
    bool chatRuns = false;        // the displayed chat has a run
    bool localAgent = false;      // a local agent program runs the chats
    bool paused = false;          // the live run waits for the user
    std::string liveText;         // read only for the live turn
    bool messageExpanded = false;
    bool answerExpanded = false;
    bool stepsOpen = false;
    std::set<UUID> openThoughts;
    std::optional<std::string> attachmentsFolder;  // where the chat's attached files lie
    bool operator==(const MorvaneTurnFacts&) const = default;

    // Reads the turn with that id of the displayed chat; none once it is gone.
    static std::optional<MorvaneTurnFacts> read(const MacAgent& agent, UUID turn);
};

// One turn: the user's message with its chips and actions, the steers, the run's steps behind
// a fold header, the answer, and how the turn ended.
class MorvaneTurnView : public Gtk::Box {
public:
    using Edit = std::function<void(const MacAgent::Turn&)>;
    MorvaneTurnView(std::shared_ptr<MacAgent> agent, Edit edit, std::function<void()> openSettings);
    ~MorvaneTurnView() override;

    // Shows the turn with that id and follows it as it changes.
    void bind(UUID turn);
    void unbind();
    std::optional<UUID> turnID() const { return facts_ ? std::optional(facts_->turn.id) : std::nullopt; }
    void show(const MorvaneTurnFacts& facts);

    // For tests and the layout report.
    MorvaneMarkdownView& answer() { return answer_; }
    std::vector<MorvaneStepRow*> rows();
    // The rows that stay in view while the list is folded.
    const std::vector<MorvaneStepRow*>& decisionRows() const { return decisionRows_; }
    bool stepsOpen() const { return stepList_.get_visible(); }
    std::string workedFor() const { return workedFor_.get_text(); }
    std::string summary() const { return summary_.get_visible() ? std::string(summary_.get_text()) : std::string(); }
    bool answerFolded() const;
    std::optional<std::string> answerControl() const;
    std::optional<std::string> messageControl() const;
    std::string messageShown() const { return message_.text(); }
    bool copyShown() const { return answerBlock_.get_visible() && answerCopy_.get_visible(); }
    bool editShown() const { return edit_.get_visible(); }
    std::string outcomeText() const;
    bool tryAgainShown() const { return tryAgain_.get_visible(); }
    MorvaneMadeFilesInAnswer& madeFiles() { return *madeFiles_; }
    // The stop card of a turn that failed for a known reason, if it shows one.
    Gtk::Widget* stopCard() { return stopPlace_.get_first_child(); }
    int renders() const { return renders_; }
    void toggleSteps() { foldHeader_.activate(); }
    void copyAnswer();
    bool answerCopied() const { return copiedCount_ > 0; }

private:
    // Streamed text arriving faster than frames is shown once a frame, the newest piece.
    void showOnNextFrame(const MorvaneTurnFacts& f);
    void stopWaitingForFrame();
    void showUser(const MorvaneTurnFacts& f);
    void showSteps(const MorvaneTurnFacts& f);
    void showAnswer(const MorvaneTurnFacts& f);
    void showOutcome(const MorvaneTurnFacts& f);
    void tickWorkedFor();
    std::string answerText() const;

    std::shared_ptr<MacAgent> agent_;
    Edit editAction_;
    std::function<void()> openSettings_;
    std::optional<MorvaneTurnFacts> facts_;
    ObservationToken observation_;
    sigc::connection clock_;
    int renders_ = 0;
    std::optional<MorvaneTurnFacts> nextFrame_;  // the newest streamed text, waiting for the frame
    guint frameTick_ = 0;

    // The user's part.
    Gtk::Box user_{Gtk::Orientation::VERTICAL, 6};
    Gtk::Box files_{Gtk::Orientation::VERTICAL, 6};
    Gtk::Box tabChip_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label tabChipText_;
    Gtk::Box bubble_{Gtk::Orientation::VERTICAL, 6};
    MorvaneChunkedLabel message_{"morvane-user-message", {"morvane-user-text"}, false};  // before its clip box, which lets it go first
    MorvaneClipBox messageClip_;
    MorvaneFoldControl messageFold_;
    Gtk::Box actions_{Gtk::Orientation::HORIZONTAL, 12};
    Gtk::Label sendTime_;
    Gtk::Button copyMessage_, edit_;
    Gtk::Box steers_{Gtk::Orientation::VERTICAL, 16};

    // The steps.
    Gtk::Box stepFold_{Gtk::Orientation::VERTICAL, 10};
    Gtk::Button foldHeader_;
    Gtk::Box foldLabel_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Label workedFor_;
    Gtk::Image chevron_;
    Gtk::Label summary_;
    Gtk::Box stepList_{Gtk::Orientation::VERTICAL, 10};
    std::vector<MorvaneStepRow*> rows_;
    Gtk::Box decisions_{Gtk::Orientation::VERTICAL, 10};  // the answered cards' rows, while the list is folded
    std::vector<MorvaneStepRow*> decisionRows_;

    // The answer.
    Gtk::Box answerBlock_{Gtk::Orientation::VERTICAL, 6};
    MorvaneMarkdownView answer_;
    MorvaneClipBox answerClip_;
    MorvaneFoldControl answerFold_;
    Gtk::Button answerCopy_;
    Gtk::Box answerCopyLabel_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Image answerCopyIcon_;
    Gtk::Label answerCopyText_;
    int copiedCount_ = 0;

    // The files the turn made.
    MorvaneMadeFilesInAnswer* madeFiles_ = nullptr;

    // How it ended.
    Gtk::Box stopPlace_{Gtk::Orientation::VERTICAL};
    std::optional<UUID> stopCardTurn_;
    Gtk::Box stopped_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Box failure_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label failedText_;
    Gtk::Button tryAgain_{"Try again"};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
