/*
 * Follows a page through the question whether it may close. event() turns a protocol message into
 * an event, handle() moves the state and returns the effect for the caller to carry out, and
 * timeout() tells how long the new state may last. The usual path is waiting, asking, leaving,
 * closed; a refusal ends in stayed, and a failure or timeout in forced. Two separate helpers place
 * the peek's return square and pick the pages to consider for a tab.
 */
#include "MorvaneCore/Page/PageCloseQuestion.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// No limit while asking, since the answer is then up to the user.
std::optional<double> PageCloseQuestion::timeout() const {
    switch (state) {
        case State::waiting: return answerTimeout;
        case State::leaving: return leaveTimeout;
        default: return std::nullopt;
    }
}

PageCloseQuestion::Effect PageCloseQuestion::handle(const Event& event) {
    if (!isOpen()) return Effect::none;
    auto to = [&](State next, Effect effect) {
        state = next;
        return effect;
    };
    // Ahead of the switch because the page can close in any open state.
    if (std::holds_alternative<PageClosed>(event)) return to(State::closed, Effect::finish);
    switch (state) {
        case State::waiting:
            // Other dialogs, such as an alert, leave the state at waiting.
            if (auto* opened = std::get_if<DialogOpened>(&event); opened && opened->type == "beforeunload") return to(State::asking, Effect::none);
            if (std::holds_alternative<Failed>(event) || std::holds_alternative<TimedOut>(event)) return to(State::forced, Effect::force);
            return Effect::none;
        case State::asking:
            if (auto* closed = std::get_if<DialogClosed>(&event))
                return closed->accepted ? to(State::leaving, Effect::none) : to(State::stayed, Effect::stay);
            return Effect::none;
        case State::leaving:
            // Accepting the dialog does not prove the page has gone, so this state has a time
            // limit of its own.
            if (std::holds_alternative<TimedOut>(event)) return to(State::forced, Effect::force);
            return Effect::none;
        default: return Effect::none;
    }
}

std::optional<PageCloseQuestion::Event> PageCloseQuestion::event(std::string_view method, std::string_view params) {
    // Parsed before the method is looked at: bad text only gives the defaults below.
    auto parsed = parseJson(params);
    // Points into `parsed`, which must outlive each use of `object` and `member`.
    const Json* object = parsed && parsed->is_object() ? &*parsed : nullptr;
    auto member = [&](std::string_view key) { return object ? jsonMember(*object, key) : nullptr; };
    if (method == "Page.javascriptDialogOpening") {
        const Json* type = member("type");
        // A missing type becomes an empty text, which handle() does not take for a close question.
        return DialogOpened{type && type->is_string() ? type->get<std::string>() : ""};
    }
    if (method == "Page.javascriptDialogClosed") {
        const Json* result = member("result");
        // A missing or non-boolean result counts as not accepted, so the page stays.
        return DialogClosed{result && result->is_boolean() && result->get<bool>()};
    }
    return std::nullopt;
}

namespace PeekCloseQuestion {

Rect returnSource(std::optional<Point> pointer, const Rect& area) {
    // The right and bottom edges are outside: in an area 200 wide at x 0, a pointer at x 200 falls
    // back to the centre.
    bool inside = pointer && pointer->x >= area.x && pointer->x < area.x + area.width && pointer->y >= area.y && pointer->y < area.y + area.height;
    Point centre = inside ? *pointer : Point{area.x + area.width / 2, area.y + area.height / 2};
    return {centre.x - returnDot / 2, centre.y - returnDot / 2, returnDot, returnDot};
}

}  // namespace PeekCloseQuestion

namespace TabCloseQuestion {

// An unpinned tab answers for itself alone. A pinned one yields nothing unless `unloads` is set,
// and then its loaded panes in their given order.
std::vector<UUID> pages(const UUID& tab, bool pinned, bool unloads, const std::vector<UUID>& panes, const std::function<bool(const UUID&)>& loaded) {
    if (!pinned) return loaded(tab) ? std::vector<UUID>{tab} : std::vector<UUID>{};
    if (!unloads) return {};
    std::vector<UUID> out;
    for (const UUID& pane : panes)
        if (loaded(pane)) out.push_back(pane);
    return out;
}

}  // namespace TabCloseQuestion

}  // namespace morvane
