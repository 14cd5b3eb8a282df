#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// When long texts of the transcript fold, and what a folded text shows. Heights are estimated
// from characters per line, never measured, so a text folds the same way at every width.
namespace MobileLongText {

enum class Kind { message, answer, code };
int charactersPerLine(Kind kind);  // 38, 52, 46

inline constexpr int messageLimit = 10;
inline constexpr int messageShown = 6;
inline constexpr int olderAnswerLimit = 30;
inline constexpr int latestAnswerLimit = 120;
inline constexpr int answerShown = 8;
inline constexpr int codeLimit = 20;
inline constexpr int codeShown = 12;
inline constexpr double followSlack = 80.0;

struct Fold {
    int total = 0;
    int shown = 0;
    bool operator==(const Fold&) const = default;
};

// Lines split at each line feed (a CR LF pair does not split); each line counts
// max(1, ceil(characters / charactersPerLine)).
int lines(std::string_view text, Kind kind);
// An answer's lines with each fenced code block counted as it shows: n ≤ 20 as n, else 12,
// plus 2 for its fences; an unclosed block at the end as min(n, 12) + 1.
int answerLines(std::string_view text);

std::optional<Fold> foldMessage(std::string_view text);
std::optional<Fold> foldAnswer(std::string_view text, bool latest, bool streaming);
std::optional<Fold> foldCode(std::string_view code, bool streaming);
bool codeTail(std::string_view code, bool streaming);
// The folded head: whole lines while the budget lasts, the line that exceeds it cut to
// budget × charactersPerLine characters, the rest dropped.
std::string shown(std::string_view text, Kind kind, Fold fold);
std::string copied(std::string_view text, bool folded);
std::string spoken(std::string_view text, Kind kind, std::optional<Fold> fold, bool expanded);
bool follows(double distanceFromBottom);
bool pinsShowLess(double top, double bottom, double viewport);
bool scrollsBackOnCollapse(double top);

// The fold state of one chat: the parts the user unfolded and the step lists they opened or
// closed by hand.
struct Folds {
    struct Part {
        enum class Kind { message, answer, code, thought };
        Kind kind = Kind::message;
        UUID id;
        std::int64_t index = 0;  // the code block's place in its answer; 0 for the others

        static Part message(UUID turn) { return {Kind::message, turn, 0}; }
        static Part answer(UUID turn) { return {Kind::answer, turn, 0}; }
        static Part code(UUID turn, std::int64_t index) { return {Kind::code, turn, index}; }
        static Part thought(UUID step) { return {Kind::thought, step, 0}; }
        bool operator==(const Part&) const = default;
        auto operator<=>(const Part&) const = default;
    };

    std::set<Part> expanded;
    std::map<UUID, bool> steps;

    bool isExpanded(const Part& part) const { return expanded.contains(part); }
    void toggle(const Part& part);
    void collapse(const Part& part) { expanded.erase(part); }
    bool stepsOpen(UUID turn, bool running) const;
    void toggleSteps(UUID turn, bool running) { steps[turn] = !stepsOpen(turn, running); }
    void reset() {
        expanded.clear();
        steps.clear();
    }
    bool operator==(const Folds&) const = default;
};

struct ChatFolds {
    std::map<UUID, Folds> chats;

    Folds operator[](UUID chat) const;
    void set(UUID chat, Folds folds) { chats[chat] = std::move(folds); }
    void forget(UUID chat) { chats.erase(chat); }
    bool operator==(const ChatFolds&) const = default;
};

}  // namespace MobileLongText

}  // namespace morvane
