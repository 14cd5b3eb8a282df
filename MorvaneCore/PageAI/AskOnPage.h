#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// Find in page turned into questions about the page: the find bookkeeping that decides when
// asking is possible, the form of the answer, the conversation and the model's draft.
namespace morvane::AskOnPage {

inline constexpr std::string_view disabledNotification = "QorAskOnPageDisabled";
inline constexpr std::string_view profileChangedNotification = "QorAskOnPageProfileChanged";
inline constexpr std::string_view unavailableNotification = "QorAskOnPageUnavailable";

enum class FindPurpose { ordinary, quote };

struct FindRequest {
    UUID id;
    std::string query;
    bool matchCase = false;
    FindPurpose purpose = FindPurpose::ordinary;
    bool operator==(const FindRequest&) const = default;
};

// The find now running in one bar. Asking opens only after the engine's final update for the
// user's own text reported no match.
class FindState {
public:
    const std::optional<FindRequest>& request() const { return request_; }
    std::optional<int> count() const { return count_; }
    int activeMatch() const { return activeMatch_; }
    std::optional<int> identifier() const { return identifier_; }
    bool finalUpdate() const { return finalUpdate_; }

    // The same find keeps its request and everything recorded for it.
    FindRequest begin(std::string_view query, bool matchCase, FindPurpose purpose);
    void clear() { *this = FindState{}; }
    // Refused (false) for another request or the other kind of find. Negative counts and
    // ordinals are not reported and leave what was recorded.
    bool accept(const UUID& request, bool quote, int identifier, int count, int activeMatch, bool finalUpdate);
    bool canAsk(std::string_view query, bool enabled, bool forward) const;

    bool operator==(const FindState&) const = default;

private:
    std::optional<FindRequest> request_;
    std::optional<int> count_;
    int activeMatch_ = 0;
    std::optional<int> identifier_;
    bool finalUpdate_ = false;
    bool finalZero_ = false;
};

enum class Form { quoted, summary, plain };
// Quote words win over summary words; never `plain`.
Form form(std::string_view question);
std::optional<Form> afterRefusal(Form form);

struct Turn {
    std::string question, answer;
    bool operator==(const Turn&) const = default;
};

// The conversation so far, within 12 turns and 65,536 UTF-8 bytes; the oldest turns go first.
class History {
public:
    static constexpr std::size_t maximumTurns = 12;
    static constexpr std::size_t maximumBytes = 65536;

    explicit History(bool olderMessagesHidden = false) : olderMessagesHidden_(olderMessagesHidden) {}

    const std::vector<Turn>& turns() const { return turns_; }
    bool olderMessagesHidden() const { return olderMessagesHidden_; }
    void append(Turn turn);

    bool operator==(const History&) const = default;

private:
    std::vector<Turn> turns_;
    bool olderMessagesHidden_ = false;
};

// The model's structured answer, possibly still streaming; the member names are the keys of
// the structured output asked for.
struct Draft {
    std::optional<std::vector<std::string>> excerpts;
    std::optional<std::string> answer;
    std::optional<std::string> keyAnswer;
    bool operator==(const Draft&) const = default;
};

// The longest prefix of whole characters within a UTF-8 byte budget.
std::string prefix(std::string_view text, std::ptrdiff_t maximumBytes);
// NFC with every run of white space made one space, none at the ends.
std::string normalized(std::string_view text);
// A dash or quotation mark as its ASCII form; any other character unchanged.
std::string folded(std::string_view character);

}  // namespace morvane::AskOnPage
