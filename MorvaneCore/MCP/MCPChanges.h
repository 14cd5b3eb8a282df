#pragma once
#include <map>
#include <string>
#include <vector>

namespace morvane {

// What an action changed among a page's interactive elements, told in a few folded lines.
namespace MCPChanges {

struct Element {
    std::string ref, role, name, state;
    bool operator==(const Element&) const = default;
    // role "name" [state] ref
    std::string line() const;
};

// "added", "changed" and "removed", each only when non-empty; added and changed are capped
// at `limit` lines.
std::map<std::string, std::vector<std::string>> diff(const std::vector<Element>& before, const std::vector<Element>& after,
                                                     std::size_t limit);
std::vector<std::string> fold(const std::vector<Element>& elements);
std::vector<std::string> capped(std::vector<std::string> lines, std::size_t limit);

}  // namespace MCPChanges
}  // namespace morvane
