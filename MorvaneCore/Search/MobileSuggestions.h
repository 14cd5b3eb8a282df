#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// The rows under an address field and where a typed entry or chosen row goes.
namespace MobileSuggestions {

// Where an open tab lives: shown as the prefix followed by the space's name.
struct Place {
    std::string prefix;  // "Today in ", "Pinned in " ...
    std::string space;
    bool operator==(const Place&) const = default;
};

struct Row {
    struct Kind {
        enum class Case { site, search, address };
        Case kind = Case::search;
        std::string url;  // the page's address, for `site` only

        static Kind site(std::string url) { return {Case::site, std::move(url)}; }
        static Kind search() { return {Case::search, {}}; }
        static Kind address() { return {Case::address, {}}; }
        bool operator==(const Kind&) const = default;
    };

    Kind kind;
    std::string text;
    std::size_t typedPrefixLength = 0;  // leading characters of `text` that were typed
    std::optional<Place> place;

    std::string id() const;
    bool operator==(const Row&) const = default;
};

// A page the user has open.
struct Site {
    std::string title;
    std::string url;
    std::optional<Place> place;
    bool operator==(const Site&) const = default;
};

inline constexpr int maxSiteRows = 2;
extern const std::vector<std::string> starterQueries;

std::vector<Row> rows(std::string_view typed, std::span<const std::string> completions, std::span<const Site> sites, int limit);

struct SiteMatches {
    std::vector<Site> byHost;
    std::vector<Site> byTitle;
};
SiteMatches siteMatches(std::string_view typed, std::span<const Site> sites);

std::vector<Row> starterRows(int favorites, bool hasSearched, bool incognito, int limit);

// The address to open for typed text; `kind` none lets the text decide.
std::string destination(std::string_view typed, const MobileSearch& engine, const std::optional<Row::Kind>& kind, bool browsesForMe);
std::string destination(const Row& row, const MobileSearch& engine, bool browsesForMe);

// The completions of an OpenSearch suggestion response, navigational entries left out.
std::vector<std::string> completions(std::string_view data);

// The identity key of a page: host without "www.", path without trailing "/", and query.
std::string pageKey(std::string_view address);
std::string pageKey(const URL& url, std::string_view host);

}  // namespace MobileSuggestions

}  // namespace morvane
