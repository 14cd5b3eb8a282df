#pragma once
#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Downloads a page starts on its own, with no act of the user asking for them, wait until the
// user allows the page's site; the allowance lasts while the program runs.
namespace AutomaticDownloads {

// How many downloads one page may keep waiting; more are stopped at once, since each holds a
// connection open.
inline constexpr std::size_t heldLimit = 20;
inline constexpr std::string_view allowTitle = "Allow";
inline constexpr std::string_view refuseTitle = "Don't Allow";
inline constexpr std::string_view allowTip = "Let this site download files until Morvane quits";

enum class Decision { start, hold, stop };
// The user's own download starts; a site allowed before starts too; else it waits, while room is left.
Decision decide(bool askedByUser, bool siteAllowed, std::size_t alreadyHeld);

// The addresses one page's user asked for (a click, a typed address, a menu item), so a download
// of one of them is known as the user's. Each ask answers for one download; only the latest
// `memory` asks are kept.
class Asks {
public:
    static constexpr std::size_t memory = 32;
    void record(std::string address);
    // True, once, when the user asked for the address.
    bool claim(std::string_view address);
    std::size_t size() const { return asked_.size(); }

private:
    std::deque<std::string> asked_;
};

// The sites allowed to download on their own, by site key.
class AllowedSites {
public:
    bool allows(std::string_view host) const;
    void allow(std::string_view host);

private:
    std::set<std::string> sites_;
};

// What the bar over the page says about the downloads it holds (names in the order they came):
// "example.com wants to download “a.zip” on its own."
std::string heldMessage(std::string_view host, const std::vector<std::string>& names);

}  // namespace AutomaticDownloads

}  // namespace morvane
