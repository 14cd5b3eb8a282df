#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The inline completion of a typed address, from the pages the user typed before.
namespace TypedCompletion {

struct Page {
    std::string url;
    std::int64_t typedCount = 0;
    std::string site;     // host lower-cased, without one "www.", with ":port" when named
    std::string address;  // the completion form: comparable address without its scheme
    bool operator==(const Page&) const = default;

    // None for text that is no address with a host.
    static std::optional<Page> make(std::string_view url, std::int64_t typedCount);
};

// A bare host's address with "/" as its path; anything else unchanged.
std::string key(std::string_view url);

struct Lead {
    std::string url;
    std::string completion;
    bool operator==(const Lead&) const = default;
};
std::optional<Lead> lead(std::string_view typed, const std::vector<Page>& pages);

}  // namespace TypedCompletion

// Where a typed address opens.
struct TypedDestination {
    enum class Kind { routed, selectedTab, newTab };
    Kind kind = Kind::newTab;
    std::optional<UUID> space;  // for routed

    static TypedDestination of(bool loadsInSelectedTab, const std::optional<UUID>& route, const UUID& focused);
    UUID spaceFor(const UUID& focused) const { return kind == Kind::routed && space ? *space : focused; }
    bool operator==(const TypedDestination&) const = default;
};

}  // namespace morvane
