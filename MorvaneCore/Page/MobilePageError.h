#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// The error page shown in place of a page that failed to load: its kind, texts and buttons.
namespace morvane {

struct MobilePageError {
    struct Certificate {
        enum class Kind { nameMismatch, expired, untrusted, other };
        Kind kind = Kind::other;
        std::optional<std::string> issuedTo;  // for a name mismatch, when known
        bool operator==(const Certificate&) const = default;
    };
    struct NotFound {
        std::optional<std::string> suggestion;  // a visited host the address looks like
        bool operator==(const NotFound&) const = default;
    };
    struct NotPrivate {
        Certificate certificate;
        bool operator==(const NotPrivate&) const = default;
    };
    struct Other {
        std::string message;
        bool operator==(const Other&) const = default;
    };
    struct Offline {
        bool operator==(const Offline&) const = default;
    };
    // The page's content process ended; only the caller makes this kind.
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };
    using Kind = std::variant<NotFound, NotPrivate, Other, Offline, Stopped>;

    struct Action {
        enum class Type { goTo, reload, search, goBack, closeTab, goOnAnyway };
        Type type = Type::reload;
        std::string host;  // for goTo
        bool operator==(const Action&) const = default;
    };

    Kind kind;
    std::string host;

    static constexpr std::string_view agentNote = "Morvane will not open this page for you or act on it";

    static Kind classify(std::string_view domain, int code, std::string_view message, const Certificate& certificate);
    static Certificate certificate(std::optional<int> trustError, std::optional<std::string> issuedTo);
    // A host visited before that the failed one looks like: one or two edits away.
    static std::optional<std::string> suggestion(std::string_view host, const std::map<std::string, int>& visited);
    // Levenshtein over user-perceived characters.
    static int distance(std::string_view a, std::string_view b);
    static std::string label(const Action& action);

    std::string symbol() const;
    std::string title() const;
    std::string code() const;
    std::string message() const;
    std::optional<std::string> details() const;
    std::pair<Action, std::optional<Action>> actions() const;
    // The label for this error: "Reload" for a stopped page, "Go on to <host> anyway" past a certificate.
    std::string labelFor(const Action& action) const;
    bool reloadsWhenOnline() const { return std::holds_alternative<Offline>(kind); }
    bool operator==(const MobilePageError&) const = default;
};

}  // namespace morvane
