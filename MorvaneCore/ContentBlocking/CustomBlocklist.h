#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

struct BlocklistRules;

// Block lists the user adds by address, and the set of fetched lists as a whole.
namespace CustomBlocklist {

struct Addition {
    enum class Kind { added, alreadyAdded, invalid };
    Kind kind = Kind::invalid;
    std::vector<std::string> lists;  // for added: the new addresses, the added one last
    bool operator==(const Addition&) const = default;
};

struct Changes {
    std::set<std::string> removed;
    std::vector<std::string> added;
    bool operator==(const Changes&) const = default;
};

std::optional<URL> listURL(std::string_view text);
Addition adding(std::string_view text, const std::vector<std::string>& lists, bool httpsOnly);
Addition adding(const URL& url, const std::vector<std::string>& lists);
Changes changes(const std::vector<std::string>& old, const std::vector<std::string>& now);

std::int64_t refreshAge(bool atLaunch);  // seconds
bool isDue(Date fetched, Date now, bool atLaunch);
std::vector<std::string> due(const std::vector<std::string>& lists, const std::map<std::string, Date>& fetched, Date now, bool atLaunch);
// Whole seconds: a fetch time kept with its fraction would read back different and change the key.
Date fetchTime(Date now);
std::vector<std::string> engineKey(const std::vector<std::string>& lists, const std::map<std::string, Date>& fetched);
std::vector<std::string> merged(const std::vector<std::vector<std::string>>& lists);

std::string cacheFileName(std::string_view url);
// "12,345": US English digit groups.
std::string grouped(std::int64_t value);
std::string summary(std::int64_t domains, std::int64_t skippedRules, std::string_view app);
std::string summary(const BlocklistRules& rules);

}  // namespace CustomBlocklist
}  // namespace morvane
