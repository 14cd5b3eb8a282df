/*
 * Answers name and contact questions from a contacts store, checking its access state before
 * reading any card. Looking up handles never prompts the user, but a search by name may. The
 * handle index is shared by callers, so a lock guards it.
 */
#include "MorvaneMac/Agent/MacMessages/MacMessagesContacts.h"

namespace morvane {

const std::shared_ptr<MacSystemContacts>& MacSystemContacts::shared() {
    static const auto value = std::make_shared<MacSystemContacts>(MacContactsStore{});
    return value;
}

Task<MessagesFormat::Names> MacSystemContacts::names(std::vector<std::string> handles) {
    if (store_.access() != MacContactsStore::Access::authorized) co_return MessagesFormat::Names{};
    std::optional<MessagesContacts::Index> index;
    {
        // The lock covers only the copying, not the slow read of the cards. Two first callers may
        // therefore both build an index, and the later one is kept.
        std::lock_guard guard(lock_);
        index = index_;
    }
    if (!index) {
        index = MessagesContacts::index(store_.all());
        std::lock_guard guard(lock_);
        index_ = index;
    }
    co_return MessagesContacts::names(*index, handles);
}

Task<std::expected<std::vector<MacContact>, MacContactsError>> MacSystemContacts::lookup(std::string name) {
    using Access = MacContactsStore::Access;
    const Access access = store_.access();
    if (access == Access::restricted || access == Access::denied) co_return std::unexpected(MacContactsError{});
    // Only an undecided state gets this far without access, so a refused user is not asked again.
    if (access != Access::authorized && !store_.requestAccess()) co_return std::unexpected(MacContactsError{});
    auto cards = store_.matching(name);
    if (!cards) co_return std::unexpected(MacContactsError{MacContactsError::Kind::failed, cards.error()});
    std::vector<MacContact> out;
    for (const auto& card : *cards) {
        if (out.size() == 10) break;
        out.push_back(MessagesContacts::contact(card));
    }
    co_return out;
}

}  // namespace morvane
