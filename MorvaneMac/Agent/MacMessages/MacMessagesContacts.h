#pragma once
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Messages/MessagesContacts.h"
#include "MorvaneCore/Messages/MessagesFormat.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

struct MacContactsError {
    enum class Kind { denied, failed };
    Kind kind = Kind::denied;
    std::string message;  // for `failed`: the store's words
    bool operator==(const MacContactsError&) const = default;
};

// Names for handles, and contacts by name, for the messages tool.
class MacMessagesContacts {
public:
    virtual ~MacMessagesContacts() = default;
    // The handles that have a contact name, keyed as given; never fails.
    virtual Task<MessagesFormat::Names> names(std::vector<std::string> handles) = 0;
    // At most ten contacts whose name matches.
    virtual Task<std::expected<std::vector<MacContact>, MacContactsError>> lookup(std::string name) = 0;
};

// A contacts store as the system keeps one: its access state and its cards.
struct MacContactsStore {
    enum class Access { authorized, denied, restricted, notDetermined };
    std::function<Access()> access = [] { return Access::restricted; };
    // Asks the user for access; true when granted.
    std::function<bool()> requestAccess = [] { return false; };
    // Every card; what was read before a failure when reading stops part way.
    std::function<std::vector<ContactCard>()> all = [] { return std::vector<ContactCard>{}; };
    // The cards whose name matches, in the store's order.
    std::function<std::expected<std::vector<ContactCard>, std::string>(const std::string&)> matching =
        [](const std::string&) { return std::vector<ContactCard>{}; };
};

// The contacts of the system store, with one index from handles to names per process, built on
// first use and kept.
class MacSystemContacts : public MacMessagesContacts {
public:
    explicit MacSystemContacts(MacContactsStore store) : store_(std::move(store)) {}
    // This machine has no contacts store the program may read: access stays restricted.
    static const std::shared_ptr<MacSystemContacts>& shared();

    Task<MessagesFormat::Names> names(std::vector<std::string> handles) override;
    Task<std::expected<std::vector<MacContact>, MacContactsError>> lookup(std::string name) override;

private:
    MacContactsStore store_;
    std::mutex lock_;
    std::optional<MessagesContacts::Index> index_;
};

}  // namespace morvane
