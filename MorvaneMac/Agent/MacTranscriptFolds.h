#pragma once
#include "MorvaneCore/Chats/MobileLongText.h"
#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

// The fold state of every chat for as long as the program runs; never saved. The transcript's
// views read it under observation and toggle it from their buttons. Main thread only.
class MacTranscriptFolds : public Observable {
public:
    using Part = MobileLongText::Folds::Part;

    Observed<MobileLongText::ChatFolds> chats{this};

    bool isExpanded(const Part& part, UUID chat) const { return chats.get()[chat].isExpanded(part); }
    bool stepsOpen(UUID turn, bool running, UUID chat) const { return chats.get()[chat].stepsOpen(turn, running); }
    void toggle(const Part& part, UUID chat) {
        auto all = chats.peek();
        auto folds = all[chat];
        folds.toggle(part);
        all.set(chat, std::move(folds));
        chats = std::move(all);
    }
    void toggleSteps(UUID turn, bool running, UUID chat) {
        auto all = chats.peek();
        auto folds = all[chat];
        folds.toggleSteps(turn, running);
        all.set(chat, std::move(folds));
        chats = std::move(all);
    }
};

}  // namespace morvane
