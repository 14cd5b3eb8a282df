/*
 * Builds the live surroundings of the messages tool and supplies its script sender and its pause.
 * Environments made here share one sender and one contacts object.
 */
#include "MorvaneMac/Agent/MacMessages/MacMessagesEnvironment.h"

#include <gio/gio.h>
#include <glib.h>

#include "MorvaneCore/Foundation/Calendar.h"

namespace morvane {

Task<std::expected<void, MacMessagesSendError>> MacAppleScriptSender::run(std::string) {
    co_return std::unexpected(MacMessagesSendError{MacMessagesSendError::Kind::failed, "The script didn't compile."});
}

MacMessagesSendError MacAppleScriptSender::error(long number, const std::optional<std::string>& message) {
    // These two numbers win over any message, which is dropped. Otherwise the message is used, and
    // number 5 without one gives "Messages error 5".
    if (number == -1743 || number == -10004) return {MacMessagesSendError::Kind::automationDenied, {}};
    if (message) return {MacMessagesSendError::Kind::failed, *message};
    return {MacMessagesSendError::Kind::failed, "Messages error " + std::to_string(number)};
}

Task<void> MacMessagesEnvironment::sleep(std::chrono::milliseconds duration) {
    auto slept = co_await sleepFor(duration);
    (void)slept;  // cut short by cancellation: the caller looks at that itself
}

// The settings opener stays empty, so callers must test it before calling. The time zone is read
// once here, and a later change needs a new environment.
MacMessagesEnvironment MacMessagesEnvironment::live() {
    MacMessagesEnvironment environment;
    environment.database = std::filesystem::path(g_get_home_dir()) / "Library/Messages/chat.db";
    environment.contacts = MacSystemContacts::shared();
    static const auto sender = std::make_shared<MacAppleScriptSender>();
    environment.sender = sender;
    environment.pollInterval = std::chrono::seconds(1);
    environment.timeZone = Calendar::current().timeZone();
    return environment;
}

}  // namespace morvane
