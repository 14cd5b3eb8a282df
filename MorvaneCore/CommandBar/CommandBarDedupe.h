#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::CommandBarDedupe {

struct Row {
    std::vector<std::string> keys;
    double score = 0;
    bool isOpenTab = false;
    bool operator==(const Row&) const = default;
};

// Web apps whose pages also merge when host and title agree.
const std::set<std::string, std::less<>>& titleAndHostHosts();

// The address with its host lower-cased and without one leading "www.", and without one
// trailing "/" on its path; text that is no address with a host comes back unchanged.
std::string comparableURL(std::string_view address);
// The comparable address after its "://".
std::string completionAddress(std::string_view address);
std::vector<std::string> keys(std::string_view id, const std::optional<std::string>& url, std::string_view title);

// One (row index, group score) per group of rows sharing a key, best group first. A group
// keeps its open tab, else its best row, and scores its best row.
std::vector<std::pair<std::size_t, double>> kept(const std::vector<Row>& rows);

}  // namespace morvane::CommandBarDedupe
