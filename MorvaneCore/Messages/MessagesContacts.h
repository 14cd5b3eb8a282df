#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A contact as the agent shows it: its name and its handles (phone numbers, then e-mail
// addresses, as the store holds them).
struct MacContact {
    std::string name;
    std::vector<std::string> handles;
    bool operator==(const MacContact&) const = default;
};

// A card of a contacts store with the properties the Messages feature reads.
struct ContactCard {
    std::string givenName, familyName, nickname, organization;
    std::vector<std::string> phones, emails;
};

// The rules that turn contact cards into names for handles.
namespace MessagesContacts {
// Given and family name; else the nickname; else the organization (which may be empty).
std::string name(const ContactCard& card);
MacContact contact(const ContactCard& card);

// Normalised handles (and "#" with a number's last nine characters) to names: the first card
// names a phone number, the last one an address; nameless cards are left out.
using Index = std::map<std::string, std::string, std::less<>>;
Index index(const std::vector<ContactCard>& cards);
void add(Index& index, const ContactCard& card);
// The names of the handles the index knows, keyed by each handle as given.
std::map<std::string, std::string, std::less<>> names(const Index& index, const std::vector<std::string>& handles);
}  // namespace MessagesContacts

}  // namespace morvane
