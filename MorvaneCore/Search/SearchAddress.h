#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The parts of an absolute address that the search rules read, all in their
// percent-encoded form. Text that is not a well-formed address gives none.
struct SearchAddress {
    std::string text;
    std::string scheme;
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<SearchAddress> parse(std::string_view text);

    // The value of the first query item named `name` exactly, still percent-encoded; an item
    // without "=" has no value.
    struct Item {
        std::string name;
        std::optional<std::string> value;
    };
    std::optional<Item> firstQueryItem(std::string_view name) const;

    bool operator==(const SearchAddress&) const = default;
};

}  // namespace morvane
