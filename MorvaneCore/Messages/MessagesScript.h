#pragma once
#include <string>
#include <string_view>

namespace morvane {

// The scripts that hand an approved message to the Messages application.
namespace MessagesScript {
// A quoted script string; line breaks become pieces joined by the script's line constants.
std::string literal(std::string_view text);
std::string sendToChat(std::string_view text, std::string_view chatGUID);
std::string sendToHandle(std::string_view text, std::string_view handle);
}  // namespace MessagesScript

// The permissions the Messages feature needs, where the system settings grant them, and what the
// model is told while one is missing.
namespace MessagesAccess {
inline constexpr std::string_view fullDiskAccessPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
inline constexpr std::string_view automationPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";
inline constexpr std::string_view contactsPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Contacts";
inline constexpr std::string_view fullDiskAccessMissing =
    "Morvane can't read Messages: it needs full disk access. The system settings are open at Privacy & Security \u203a "
    "Full Disk Access. Tell the user, in one line, to turn on Morvane there (the system may ask them to quit and reopen it), then "
    "try again. Don't retry until they say it's on.";
inline constexpr std::string_view automationMissing =
    "Not sent: the system didn't let Morvane control Messages. Tell the user to allow Morvane \u203a Messages in the "
    "system settings \u203a Privacy & Security \u203a Automation (it's open now), then try again.";
inline constexpr std::string_view contactsMissing =
    "Morvane can't read Contacts: allow Morvane in the system settings \u203a Privacy & Security \u203a Contacts (it's open "
    "now). Meanwhile use phone numbers or emails, or the chats list.";
// What the model is told where no settings place could be opened for the user.
inline constexpr std::string_view fullDiskAccessRefused =
    "Morvane can't read Messages: it isn't allowed to open the Messages database. Tell the user, in one line, then "
    "don't retry until they say it's allowed.";
inline constexpr std::string_view automationRefused =
    "Not sent: Morvane isn't allowed to control Messages. Tell the user, in one line, then don't retry until they say "
    "it's allowed.";
inline constexpr std::string_view contactsRefused =
    "Morvane can't read Contacts: it isn't allowed to. Meanwhile use phone numbers or emails, or the chats list.";
}  // namespace MessagesAccess

}  // namespace morvane
