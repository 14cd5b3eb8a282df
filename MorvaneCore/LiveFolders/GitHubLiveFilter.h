#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Which pull requests a GitHub or GitLab live folder takes, and the repositories the user hid.
struct GitHubLiveFilter {
    // Bit flags; every integer is a value, bits without a name stay set.
    struct Attributes {
        std::int64_t rawValue = 7;

        static constexpr Attributes none() { return {0}; }
        static constexpr Attributes authored() { return {1}; }
        static constexpr Attributes reviewRequests() { return {2}; }
        static constexpr Attributes teamReviewRequests() { return {4}; }
        static constexpr Attributes assigned() { return {8}; }
        static constexpr Attributes all() { return {7}; }

        constexpr bool contains(Attributes member) const { return (rawValue & member.rawValue) == member.rawValue; }
        constexpr bool isEmpty() const { return rawValue == 0; }
        constexpr bool isSubset(Attributes of) const { return (rawValue & ~of.rawValue) == 0; }
        constexpr bool isDisjoint(Attributes with) const { return (rawValue & with.rawValue) == 0; }
        constexpr Attributes operator|(Attributes o) const { return {rawValue | o.rawValue}; }
        constexpr Attributes operator&(Attributes o) const { return {rawValue & o.rawValue}; }
        constexpr Attributes operator^(Attributes o) const { return {rawValue ^ o.rawValue}; }
        constexpr Attributes subtracting(Attributes o) const { return {rawValue & ~o.rawValue}; }
        constexpr void insert(Attributes o) { rawValue |= o.rawValue; }
        constexpr void remove(Attributes o) { rawValue &= ~o.rawValue; }
        bool operator==(const Attributes&) const = default;
    };

    Attributes attributes = Attributes::all();
    std::vector<std::string> hiddenRepositories;  // stored as given, matched without case

    bool isRepositoryHidden(std::string_view repository) const;
    // Hiding again in another letter case leaves one entry, the newest, last.
    void setRepository(std::string_view repository, bool hidden);
    bool operator==(const GitHubLiveFilter&) const = default;
};

void to_json(Json& j, const GitHubLiveFilter::Attributes& a);
void from_json(const Json& j, GitHubLiveFilter::Attributes& a);
void to_json(Json& j, const GitHubLiveFilter& f);
void from_json(const Json& j, GitHubLiveFilter& f);  // throws JsonDecodingError

}  // namespace morvane

template <>
struct std::hash<morvane::GitHubLiveFilter::Attributes> {
    std::size_t operator()(const morvane::GitHubLiveFilter::Attributes& a) const noexcept { return std::hash<std::int64_t>{}(a.rawValue); }
};
