#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

// The phone's own favorite sites, in the user's order. Two addresses are one favorite when they
// differ only by tracking parameters, the fragment or one trailing "/".
namespace morvane {

struct MobileFavorites {
    struct Site {
        std::string url;  // as given, trackers and fragment kept
        std::string title;
        const std::string& id() const { return url; }
        bool operator==(const Site&) const = default;
    };

    std::vector<Site> sites;

    // Strict: a site without both texts fails the whole list.
    static std::expected<MobileFavorites, std::string> decode(std::string_view text);
    std::string encode() const;

    bool contains(std::string_view url) const;
    // Removes the favorite and answers false, or adds it at the end and answers true.
    bool toggle(const std::string& url, const std::string& title);
    void move(std::ptrdiff_t from, std::ptrdiff_t to);
    std::vector<Site> shown(std::size_t limit) const;

    static std::string key(std::string_view url);

    bool operator==(const MobileFavorites&) const = default;
};

}  // namespace morvane
