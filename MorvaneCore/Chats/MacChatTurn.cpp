/*
 * Holds the parts of a turn that do not depend on the message type: the JSON forms of its outcome
 * and tab chip, and the wording of its live answer and durations. The turn's to_json and from_json
 * call the coding half, while its static text functions forward to the other half. Nothing here
 * keeps state between calls.
 */
#include "MorvaneCore/Chats/MacChatTurn.h"

#include <cmath>

#include "MorvaneCore/Chats/MacChatTitle.h"
#include "MorvaneCore/Chats/MacSavedChip.h"

namespace morvane {

namespace MacChatCoding {

Json outcome(const MacChatOutcome& outcome) {
    using Kind = MacChatOutcome::Kind;
    switch (outcome.kind) {
        case Kind::running: return Json{{"running", Json::object()}};
        case Kind::done: return Json{{"done", Json::object()}};
        case Kind::stopped: return Json{{"stopped", Json::object()}};
        case Kind::failed: return Json{{"failed", Json{{"_0", outcome.message}}}};
    }
    return Json{{"done", Json::object()}};
}

// A key whose value is null counts as absent, so {"failed":null,"done":{}} reads as done. An
// object with none of the three keys, such as {}, reads as running.
MacChatOutcome outcome(const Json* member) {
    if (!member || member->is_null()) return MacChatOutcome::done();
    if (!member->is_object()) throw JsonDecodingError("an outcome must be an object");
    auto present = [&](std::string_view key) {
        const Json* value = jsonMember(*member, key);
        return value && !value->is_null() ? value : nullptr;
    };
    if (const Json* failed = present("failed")) {
        if (!failed->is_object()) throw JsonDecodingError("a failed outcome must be an object");
        // A failure without "_0" is still a failure, with an empty message.
        return MacChatOutcome::failed(jsonRequireOr<std::string>(*failed, "_0", ""));
    }
    if (present("done")) return MacChatOutcome::done();
    if (present("stopped")) return MacChatOutcome::stopped();
    return MacChatOutcome::running();
}

Json chips(UUID turn, const std::optional<std::string>& tabChip, const std::optional<std::string>& tabContext) {
    Json list = Json::array();
    if (tabChip) list.push_back(Json(MacSavedChip{turn, "tab", *tabChip, "", std::nullopt, tabContext}));
    return list;
}

void readChips(const Json* member, std::optional<std::string>& tabChip, std::optional<std::string>& tabContext) {
    tabChip.reset();
    tabContext.reset();
    if (!member) return;
    auto chips = jsonDecode<std::vector<MacSavedChip>>(*member);
    // One chip that does not read voids the whole list; both outputs were reset above, so no old
    // label survives.
    if (!chips) return;
    for (auto& chip : *chips) {
        if (chip.kind != "tab") continue;
        // A chip with the page's address rebuilds its label and context line.
        if (chip.url && !chip.url->empty()) {
            tabChip = MacChatTitle::chipLabel(chip.title, *chip.url);
            tabContext = chip.body ? std::move(*chip.body) : MacChatTitle::context(chip.title, *chip.url);
        } else {
            // Chips written by the function above carry no url and take this branch: their title
            // is already the finished label, so it is used as it stands.
            tabChip = std::move(chip.title);
            tabContext = std::move(chip.body);
        }
        return;
    }
}

}  // namespace MacChatCoding

namespace MacChatTurnTexts {

namespace {
std::string minutesAndSeconds(std::int64_t n) { return std::to_string(n / 60) + "m " + std::to_string(n % 60) + "s"; }
}  // namespace

std::string live(std::string_view liveText, std::string_view whole) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(liveText);
    // While the live text is still a beginning of the whole, the whole is shown: "Hel" against
    // "Hello" gives "Hello". Text that differs is shown untrimmed.
    if (trimmed.empty() || Text::hasPrefix(whole, trimmed)) return std::string(whole);
    return std::string(liveText);
}

std::string duration(double seconds) {
    // Rounding comes before the split into minutes, so 59.6 gives "1m 0s" and never "60s"; 0.4
    // gives "a moment".
    std::int64_t n = std::llround(seconds);
    if (n < 1) return "a moment";
    if (n >= 60) return minutesAndSeconds(n);
    return std::to_string(n) + "s";
}

std::string workedFor(double seconds, bool running) { return std::string(running ? "Working" : "Worked") + " for " + duration(seconds); }

std::string stepSeconds(double seconds) {
    // A negative duration is held at zero and reads "0s".
    std::int64_t n = std::max<std::int64_t>(std::llround(seconds), 0);
    if (n >= 60) return minutesAndSeconds(n);
    return std::to_string(n) + "s";
}

}  // namespace MacChatTurnTexts

}  // namespace morvane
