/*
 * Models what a page asks of the user as small comparable values, with their decisions and wording
 * beside them. The static decide functions and isStopped tell whether a request needs a question
 * at all. An answer takes effect through stop or record, which change what those tests return
 * later. Permissions are passed in by reference and not kept here, whereas suppressed sites and
 * blocked pop-ups live in the objects themselves.
 */
#pragma once
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Page/MobileSitePermissions.h"

namespace morvane {

// The decisions and texts of what a page asks for: script dialogs, pop-ups, sign-in, camera and
// microphone.
namespace MobileSiteAsks {
// The site key of the host; none for no host or an empty key.
std::optional<std::string> siteName(const std::optional<std::string>& host);
}

struct MobileSiteDialog {
    struct Kind {
        enum class Case { prompt, alert, confirm };
        Case kind = Case::alert;
        std::string defaultText;  // prompt only
        static Kind prompt(std::string text) { return {Case::prompt, std::move(text)}; }
        static Kind alert() { return {Case::alert, {}}; }
        static Kind confirm() { return {Case::confirm, {}}; }
        bool operator==(const Kind&) const = default;
    };
    // The optional text keeps a prompt accepted with an empty entry distinct from an answer that
    // carries no text.
    struct Answer {
        bool ok = false;
        std::optional<std::string> text;  // a prompt's entered text
        static Answer okWith(std::optional<std::string> text) { return {true, std::move(text)}; }
        static Answer cancel() { return {false, std::nullopt}; }
        bool operator==(const Answer&) const = default;
    };

    Kind kind;
    std::string message;
    std::optional<std::string> host;

    std::string title() const;  // "example.com says"
    static constexpr std::string_view okTitle = "OK";
    std::optional<std::string> cancelTitle() const;
    static constexpr std::string_view stopLabel = "Stop this site from showing dialogs";
    Answer silentAnswer() const;
    bool operator==(const MobileSiteDialog&) const = default;
};

class MobileDialogSuppression {
public:
    bool isStopped(const std::optional<std::string>& host) const;
    static bool canStop(const std::optional<std::string>& host);
    void stop(const std::optional<std::string>& host);
    bool operator==(const MobileDialogSuppression&) const = default;

private:
    // Holds site keys, not hosts, and never an empty one, so hosts sharing a key are stopped
    // together. No method removes a single entry.
    std::set<std::string> sites_;
};

// The pop-ups blocked on the current page, and whether a pop-up opens.
struct MobilePopups {
    enum class Decision { open, block };
    static constexpr double gestureWindow = 1.0;
    static constexpr std::string_view show = "Show them";
    static constexpr std::string_view showOne = "Show it";
    static constexpr std::string_view alwaysAllow = "Always allow on this site";

    std::vector<std::string> blocked;
    // Host of the page behind the whole blocked list, since block empties the list when the host
    // changes; clear leaves it in place.
    std::optional<std::string> host;

    static Decision decide(bool byGesture, const std::optional<std::string>& host, const MobileSitePermissions& permissions);
    // A pop-up on another page's host starts the list afresh.
    void block(const std::string& address, const std::optional<std::string>& onPage);
    void clear() { blocked.clear(); }
    bool isEmpty() const { return blocked.empty(); }
    std::string text() const;
    std::string_view showTitle() const { return blocked.size() == 1 ? showOne : show; }
    bool canAlwaysAllow() const;
    bool operator==(const MobilePopups&) const = default;
};

namespace MobileSignIn {
std::string title(std::string_view host);
std::string detail(bool encrypted);
inline constexpr int attempts = 3;
// With attempts at 3, failure counts of 0, 1 and 2 still ask, and a count of 3 ends the asking.
inline bool shouldAsk(int previousFailures) { return previousFailures < attempts; }
}  // namespace MobileSignIn

struct MobileMediaAsk {
    // Bit flags: camera | microphone is 1 | 2 = 3, the value of both, so a mask can be tested by
    // bit or compared whole.
    enum Devices : int { camera = 1, microphone = 2, both = 3 };
    enum class Decision { ask, grant, deny };
    // The order matters: label uses these values as array indexes, and RawNames below lists its
    // names in the same order, so change all three together.
    enum class Answer { once, always, block };

    int devices = 0;  // a set of `Devices` bits
    std::string host;

    static Decision decide(int devices, std::string_view host, const MobileSitePermissions& permissions);
    std::string title() const;
    std::string detail() const;
    static std::string_view label(Answer answer);
    // True for once as well as always; those two differ in what record stores.
    static bool grants(Answer answer) { return answer != Answer::block; }
    void record(Answer answer, MobileSitePermissions& permissions) const;
    bool operator==(const MobileMediaAsk&) const = default;
};

template <>
struct RawNames<MobileMediaAsk::Answer> {
    static constexpr std::array<std::string_view, 3> names{"once", "always", "block"};
};

}  // namespace morvane
