#include <gtest/gtest.h>

#include <map>

#include "MorvaneCore/Sync/SidebarMerge.h"

using namespace morvane;

namespace {

// Letters stand for ids, so that the cases read as written.
std::vector<UUID> ids(std::string_view letters) {
    static std::map<char, UUID> named;
    std::vector<UUID> out;
    for (char c : letters) {
        auto [it, made] = named.try_emplace(c, UUID::random());
        out.push_back(it->second);
    }
    return out;
}

struct Value {
    UUID id;
    int field = 0;
    bool operator==(const Value&) const = default;
};

}  // namespace

TEST(SidebarMerge, MergeListCases) {
    struct Case {
        const char *base, *local, *remote, *merged;
    };
    const std::vector<Case> cases{
        {"ab", "ab", "ab", "ab"},   {"ab", "axb", "ba", "bax"}, {"ab", "xab", "ba", "xba"}, {"abc", "ac", "cba", "ca"},
        {"ab", "aby", "a", "ay"},   {"a", "ax", "xa", "xa"},    {"", "x", "", "x"},         {"ab", "a", "aab", "a"},
        {"ab", "ab", "aab", "aab"},  // remote returned unchanged, repeats and all
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidebarMerge::mergeList(ids(c.base), ids(c.local), ids(c.remote)), ids(c.merged))
            << c.base << " / " << c.local << " / " << c.remote;
}

TEST(SidebarMerge, MergeByIDKeepsEachSidesChange) {
    const auto a = ids("abcdef");
    const std::vector<Value> base{{a[0], 0}, {a[1], 0}, {a[2], 0}, {a[3], 0}};
    // a: both edited; b: local edit; c: removed locally, edited remotely; d: removed remotely, edited locally.
    const std::vector<Value> local{{a[0], 1}, {a[1], 2}, {a[3], 3}, {a[4], 0}, {a[4], 9}};
    const std::vector<Value> remote{{a[5], 0}, {a[2], 5}, {a[1], 0}, {a[0], 7}, {a[0], 8}};
    const std::vector<Value> merged{{a[5], 0}, {a[1], 2}, {a[0], 7}, {a[4], 0}};
    EXPECT_EQ(SidebarMerge::mergeByID(base, local, remote), merged);
}
