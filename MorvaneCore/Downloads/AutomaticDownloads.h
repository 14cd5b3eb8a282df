#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Downloads a page starts on its own, with no act of the user asking for them, wait until the
// user allows the page's site; the allowance lasts while the program runs.
namespace AutomaticDownloads {

// How many downloads one page may keep waiting; more are stopped at once.
inline constexpr std::size_t heldLimit = 20;
// How many of one host's waiting downloads a page may keep open, as they came: each keeps a
// connection, and the engine allows a host only a few.
inline constexpr std::size_t openPerHost = 2;
inline constexpr std::string_view allowTitle = "Allow";
inline constexpr std::string_view refuseTitle = "Don't Allow";
inline constexpr std::string_view allowTip = "Let this site download files until Morvane quits";

// A Content-Disposition that sends the answer as a file to keep ("attachment; filename=…"), as
// the engine reads it.
bool isAttachment(std::string_view contentDisposition);

enum class Decision { start, hold, stop };
// The user's own download starts; a site allowed before starts too; else it waits, while room is left.
Decision decide(bool askedByUser, bool siteAllowed, std::size_t alreadyHeld);

// How a waiting download is kept. By its address, its connection closed, when a plain GET asks
// for it again on Allow (an http, https or data address); else open, as it came, while fewer
// than `openPerHost` of its host's are; else it is stopped.
enum class Keeping { address, open, stop };
Keeping keeping(std::string_view method, std::string_view address, std::size_t openFromHost);

// How long after the agent's act a navigation the page reports as clicked may still be the act's:
// the engine lets what a click set off (a timer, a promise) carry its gesture that long.
inline constexpr std::chrono::seconds actCarry{5};
// True while an act of the agent runs on the page, or ended less than `actCarry` ago.
bool agentMayBeActing(std::size_t running, std::optional<std::chrono::steady_clock::time_point> lastEnded,
                      std::chrono::steady_clock::time_point now);

// What the user asked one page for, so that a download is theirs only when they asked for it: a
// menu item's download, or a navigation of theirs (their own load or click, counted once for
// that navigation) that turned into one. A redirect belongs to the navigation it continues: in
// the main frame, to the one the frame started; in another frame, a redirected navigation is
// not told apart from the page's own and is not the user's. Only the latest `memory` asks are kept.
class Asks {
public:
    static constexpr std::size_t memory = 32;
    // One download of the address is the user's.
    void record(std::string address);
    // The user's own load or click decided a navigation to the address.
    void decided(std::string address);
    // The main frame began to load the address: its navigation is the user's when a decision of
    // theirs for the address waits, and spends it.
    void mainFrameStarted(std::string_view address);
    // A navigation's answer came, for the main frame's navigation or another frame's at the
    // address: true, once, when that navigation was the user's. When it `downloads` too, one
    // download of the address is theirs.
    bool responded(bool mainFrame, std::string_view address, bool downloads);
    // The main frame shows a new document: the navigations of the frames it replaced are gone.
    void mainFrameCommitted();
    // True, once, when one download of the address is the user's, or a decision of theirs for it
    // turned into a download at once (a link that names a download).
    bool claim(std::string_view address);
    std::size_t size() const { return downloads_.size() + decided_.size(); }

private:
    std::deque<std::string> downloads_;
    std::deque<std::string> decided_;
    bool mainFrameAsked_ = false;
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

// What the agent is told when a page it went to or acted on began a download that now waits:
// "note: the download of “a.zip” waits for the user's Allow in the bar over the page; nothing was saved."
std::string agentNote(std::string_view name);

}  // namespace AutomaticDownloads

}  // namespace morvane
