#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneKit/Platform/Task.h"
#include "MorvaneMac/Agent/MacMessages/MacMessagesContacts.h"

namespace morvane {

struct MacMessagesSendError {
    enum class Kind { failed, automationDenied };
    Kind kind = Kind::failed;
    std::string message;
    bool operator==(const MacMessagesSendError&) const = default;
};

// Hands a send script to the Messages application.
class MacMessagesSender {
public:
    virtual ~MacMessagesSender() = default;
    virtual Task<std::expected<void, MacMessagesSendError>> run(std::string script) = 0;
};

// The platform's script runner. This machine has none, so no script object can be made and
// every send fails rather than seeming to go out.
class MacAppleScriptSender : public MacMessagesSender {
public:
    Task<std::expected<void, MacMessagesSendError>> run(std::string script) override;
    // What a failed run reports for an error number and message from the runner.
    static MacMessagesSendError error(long number, const std::optional<std::string>& message);
};

// Everything the messages tool reaches outside the program.
struct MacMessagesEnvironment {
    std::filesystem::path database;
    std::shared_ptr<MacMessagesContacts> contacts;
    std::shared_ptr<MacMessagesSender> sender;
    // Opens the settings place given by its address and says whether it did; none where the
    // system has no such places.
    std::function<bool(const std::string&)> openSettings;
    std::chrono::milliseconds pollInterval{1000};
    // An IANA zone name.
    std::string timeZone;
    // The wait for a code reads the time and pauses through these.
    std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    std::function<Task<void>(std::chrono::milliseconds)> pause = &sleep;

    // Messages' database in the user's Library, the system contacts and script runner, no
    // settings places (this system has none for these permissions), polls every second, times
    // in the user's zone as it is now.
    static MacMessagesEnvironment live();
    static Task<void> sleep(std::chrono::milliseconds duration);
};

}  // namespace morvane
