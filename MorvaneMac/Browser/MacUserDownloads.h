#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>
#include <webkit/webkit.h>

namespace morvane {

// Where the downloads a user starts in a network session go: each into the Downloads folder
// under a name that is free when it starts ("fruit.csv", then "fruit (1).csv", …). It is written
// as "fruit.csv.part" and takes its name only once it arrived whole, so a file already there (a
// second download of the same name, or the user's own) is never overwritten, and no file that
// looks whole is ever a part of one; a download that fails leaves nothing and is reported in a
// notice. A guarded page's download that no act of the user asked for (a script, a refresh, a
// frame, the agent) waits, writing nothing, until the user allows the page's site, for as long
// as the program runs; it waits as its address, with its connection closed, and is asked for
// again on Allow, unless only its open answer can give it. Downloads the agent claims for itself
// are left to it. Main thread only.
namespace MacUserDownloads {
// The user's Downloads folder (the desktop's own, else ~/Downloads).
std::filesystem::path defaultFolder();
// Watches the session's downloads from now on, once per session: a second call changes nothing.
void watch(WebKitNetworkSession* session, const std::filesystem::path& folder = defaultFolder());
// Marks a download as the agent's, before its destination is decided: one a response of the
// view turned into (a click's) is counted as decided then, as the user's are; one asked for by
// its address was never counted.
enum class AgentsDownload { ofResponse, byAddress };
void markAsAgents(WebKitDownload* download, AgentsDownload from);

// From now on the view's downloads wait unless the user asked for them.
void guard(WebKitWebView* view);
// One download of the address is the user's (a menu item).
void userAsked(WebKitWebView* view, std::string address);
// What the view's navigations do, so that a download is the user's only when the navigation
// that turned into it was one of theirs (see AutomaticDownloads::Asks).
void navigationDecided(WebKitWebView* view, std::string address);
void mainFrameStarted(WebKitWebView* view, std::string_view address);
void responded(WebKitWebView* view, bool mainFrame, std::string_view address, bool downloads);
void mainFrameCommitted(WebKitWebView* view);
// The view turned a response into a download: until the download's fate is set (it starts,
// waits or stops), `deciding` is true, and `changed` is raised once it is not.
void downloading(WebKitWebView* view);
bool deciding(WebKitWebView* view);

// While one lives, and a moment after, the agent acts on the view: a click the page reports
// then is the agent's, and a download it starts waits as any the user did not ask for.
class AgentActs {
public:
    explicit AgentActs(WebKitWebView* view);
    ~AgentActs();
    AgentActs(const AgentActs&) = delete;
    AgentActs& operator=(const AgentActs&) = delete;

private:
    GWeakRef view_;
};
// True while the agent acts on the view, or did a moment ago.
bool agentActing(WebKitWebView* view);
// A window the view opened while the agent acted on it is acted on too, for that moment.
void openedFrom(WebKitWebView* opener, WebKitWebView* view);
// Whether the view is a window `opener`'s page opened (not one the user opened meanwhile).
bool isOpenedBy(WebKitWebView* view, WebKitWebView* opener);

// The downloads of the view waiting for the user, from the first waiting one's site.
struct Held {
    std::string host;
    std::vector<std::string> names;
};
std::optional<Held> held(WebKitWebView* view);
// Allows that site's downloads until the program quits, and starts the waiting ones.
void allow(WebKitWebView* view);
// Stops that site's waiting downloads.
void refuse(WebKitWebView* view);
// Forgets the sites allowed on the session, as the program's next run starts without them; tests
// that share one process's default session start each case so.
void forgetAllowedSites(WebKitNetworkSession* session);

// What the user is told about downloads that failed and files a page could not show, newest
// last, until dismissed or until the page they belong to shows another. Each belongs to the page
// that started its download (to its opener once a window that did closes), and one no page
// started to every page.
struct Notice {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const Notice&) const = default;
};
std::vector<Notice> notices();
// Tells the user about a file the view's page could not show, in a notice of that page.
void tellOf(WebKitWebView* view, std::string text);
// The notices shown over the view's page.
std::vector<Notice> notices(WebKitWebView* view);
void dismiss(std::uint64_t id);

// Raised whenever the held downloads or the notices change.
sigc::signal<void()>& changed();
}  // namespace MacUserDownloads

}  // namespace morvane
