#include "MorvaneCore/Messages/MessagesContacts.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MessagesRecords.h"

namespace morvane::MessagesContacts {

std::string name(const ContactCard& card) {
    std::string joined = card.givenName;
    if (!card.familyName.empty()) joined += (joined.empty() ? "" : " ") + card.familyName;
    if (!joined.empty()) return joined;
    return card.nickname.empty() ? card.organization : card.nickname;
}

MacContact contact(const ContactCard& card) {
    MacContact out{name(card), card.phones};
    out.handles.insert(out.handles.end(), card.emails.begin(), card.emails.end());
    return out;
}

void add(Index& index, const ContactCard& card) {
    const std::string who = name(card);
    if (who.empty()) return;
    for (const auto& phone : card.phones) {
        const std::string number = MessagesHandle::normalize(phone);
        index.try_emplace(number, who);
        if (Text::graphemeCount(number) >= 9) index.try_emplace("#" + MessagesHandle::suffix(number, 9), who);
    }
    for (const auto& email : card.emails) index[MessagesHandle::normalize(email)] = who;
}

Index index(const std::vector<ContactCard>& cards) {
    Index out;
    for (const auto& card : cards) add(out, card);
    return out;
}

std::map<std::string, std::string, std::less<>> names(const Index& index, const std::vector<std::string>& handles) {
    std::map<std::string, std::string, std::less<>> out;
    for (const auto& handle : handles) {
        const std::string normal = MessagesHandle::normalize(handle);
        auto found = index.find(normal);
        if (found == index.end() && MessagesHandle::isNumeric(normal)) found = index.find("#" + MessagesHandle::suffix(normal, 9));
        if (found != index.end()) out[handle] = found->second;
    }
    return out;
}

}  // namespace morvane::MessagesContacts
