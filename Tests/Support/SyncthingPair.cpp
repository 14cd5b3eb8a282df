/*
 * Runs two real syncthing processes against each other and tells tests when a change has arrived.
 * start gives each side a home, a device ID, ports and a config that names the other, then
 * launches it with a follow task. That task polls its instance over REST and overwrites the side's
 * Report, which settled reads. The scan counter ties these together: scan raises it once both
 * instances have rescanned, and settled accepts a report only if it was asked for under the
 * current value. waitUntil combines the two with the test's own condition.
 */
#include "Tests/Support/SyncthingPair.h"

#include <fstream>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/HTTPClient.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

namespace {

// Loopback ports free at this moment, all different: each is held until all are found, since a
// port let go may be the next one handed out.
std::vector<int> freePorts(std::size_t count) {
    std::vector<int> held, ports;
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        int port = 0;
        // Port 0 in the zeroed address lets the kernel choose, and getsockname reads back its
        // choice. A failure still adds an entry, of 0, so the result has count elements either
        // way.
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        if (fd >= 0) held.push_back(fd);
        ports.push_back(port);
    }
    for (int fd : held) ::close(fd);
    return ports;
}

std::map<std::string, std::optional<std::string>> quietEnvironment() {
    return {{"STNOUPGRADE", "1"}, {"STNODEFAULTFOLDER", "1"}, {"STNORESTART", "1"}};
}

// Runs syncthing to its end; its output, or why not.
std::expected<std::string, std::string> run(std::vector<std::string> arguments) {
    auto output = std::make_shared<std::string>();
    ChildProcessSpec spec(std::move(arguments));
    spec.environment = quietEnvironment();
    spec.mergeStderrIntoStdout = true;
    spec.onStdoutLine = [output](std::string_view line) { *output += std::string(line) + "\n"; };
    auto child = ChildProcess::start(std::move(spec));
    if (!child) return std::unexpected(child.error().message);
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = runTask(held->wait(), std::chrono::seconds(60));
    // Fails if runTask or the wait itself gives no result, or if the program ended without
    // success. The collected output, stderr included, goes into the message.
    if (!status || !*status || !(*status)->succeeded()) return std::unexpected("syncthing failed: " + *output);
    return *output;
}

// Builds one side's whole config.xml. Both devices are listed with fixed loopback addresses,
// because with discovery off the two could not find each other otherwise. The periodic rescan is
// hourly (3600 s), so in a test changes are picked up by the watcher, after 1 s, or by an explicit
// scan. The zero free-space limits keep a nearly full disk from stopping the sync.
std::string config(const std::string& folder, const std::string& self, int selfPort, const std::string& other, int otherPort,
                   int guiPort, const std::string& apiKey) {
    const auto device = [](const std::string& id, int port) {
        return "  <device id=\"" + id + "\" name=\"" + id.substr(0, 7) + "\" compression=\"never\"><address>tcp://127.0.0.1:" +
               std::to_string(port) + "</address><autoAcceptFolders>false</autoAcceptFolders></device>\n";
    };
    return "<configuration version=\"36\">\n"
           "  <folder id=\"morvane-shared\" label=\"shared\" path=\"" + folder + "\" type=\"sendreceive\" rescanIntervalS=\"3600\""
           " fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\" ignorePerms=\"true\">\n"
           "    <device id=\"" + self + "\"></device>\n    <device id=\"" + other + "\"></device>\n"
           "    <minDiskFree unit=\"%\">0</minDiskFree>\n  </folder>\n" +
           device(self, selfPort) + device(other, otherPort) +
           "  <gui enabled=\"true\" tls=\"false\"><address>127.0.0.1:" + std::to_string(guiPort) + "</address><apikey>" + apiKey +
           "</apikey></gui>\n"
           "  <options>\n"
           "    <listenAddress>tcp://127.0.0.1:" + std::to_string(selfPort) + "</listenAddress>\n"
           "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
           "    <relaysEnabled>false</relaysEnabled>\n    <natEnabled>false</natEnabled>\n    <startBrowser>false</startBrowser>\n"
           "    <urAccepted>-1</urAccepted>\n    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
           "    <crashReportingEnabled>false</crashReportingEnabled>\n    <minHomeDiskFree unit=\"%\">0</minHomeDiskFree>\n"
           "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
           "  </options>\n</configuration>\n";
}

// Must equal the folder id written by config, as the REST requests name the folder by it.
constexpr const char* folderID = "morvane-shared";

// Parameters are taken by value so that the coroutine frame owns them while suspended. A failed
// request, a status other than 200 and a body that does not parse all come back as nullopt.
Task<std::optional<Json>> askJson(std::shared_ptr<HTTPClient> client, HTTPRequest request, std::string key) {
    auto got = co_await client->fetch(std::move(request.header("X-API-Key", std::move(key))), 4 << 20);
    if (!got || got->status != 200) co_return std::nullopt;
    try {
        co_return Json::parse(got->body);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// Keeps `report` to what the instance says after each of its events (or every few seconds
// without one), until cancelled.
Task<void> follow(std::shared_ptr<HTTPClient> client, std::string base, std::string key, std::string other,
                  std::shared_ptr<int> scans, std::shared_ptr<bool> stopped, std::shared_ptr<SyncthingPair::Report> report) {
    // The id of the newest event seen. Sent as since, it asks for later events only: after ids 5,
    // 6 and 7 the next request says since=7 and waits up to 2 seconds for more.
    long long since = 0;
    while (!*stopped) {
        auto events = co_await askJson(client, HTTPRequest::get(base + "/rest/events?timeout=2&since=" + std::to_string(since)), key);
        if (GCancellable* cancellable = co_await currentCancellable(); *stopped || g_cancellable_is_cancelled(cancellable)) co_return;
        if (!events || !events->is_array()) {
            // Not listening yet: a pace for asking again, not a wait for anything.
            if (!co_await sleepFor(std::chrono::milliseconds(200))) co_return;
            continue;
        }
        // An empty list, the answer when the timeout passes, leaves since alone and still leads to
        // a fresh report.
        for (const auto& event : *events)
            if (event.contains("id") && event["id"].is_number_integer()) since = std::max(since, event["id"].get<long long>());
        // Read before the questions are sent. If scan raises the counter from 1 to 2 while they
        // are under way, the report is stored with asked 1 and settled rejects it, since its
        // answers may predate the scan.
        const int asked = *scans;
        auto status = co_await askJson(client, HTTPRequest::get(base + "/rest/db/status?folder=" + folderID), key);
        auto completion = co_await askJson(
            client, HTTPRequest::get(base + "/rest/db/completion?folder=" + std::string(folderID) + "&device=" + other), key);
        auto connections = co_await askJson(client, HTTPRequest::get(base + "/rest/system/connections"), key);
        // A round with a missing answer is dropped whole: the previous report stays, and no report
        // mixes old and new fields.
        if (!status || !completion || !connections || asked < report->asked) continue;
        SyncthingPair::Report now;
        now.known = true;
        now.asked = asked;
        now.state = status->value("state", std::string());
        now.needItems = status->value("needTotalItems", 0LL);
        now.globalItems = status->value("globalTotalItems", 0LL);
        now.pullErrors = status->value("pullErrors", 0LL);
        now.otherCompletion = completion->value("completion", 0.0);
        // Deletions are counted apart from items, and a peer that still has files to delete is not
        // done either.
        now.otherNeedItems = completion->value("needItems", 0LL) + completion->value("needDeletes", 0LL);
        const Json* link = connections->contains("connections") && (*connections)["connections"].contains(other)
                               ? &(*connections)["connections"][other]
                               : nullptr;
        now.connected = link && link->value("connected", false);
        *report = now;
    }
}

// Repeats the request until it is answered with 200. 300 tries with 200 ms after each make 60
// seconds of pauses, below the 90 seconds scan allows for the whole task. The key is copied on
// each try because the loop needs it again.
Task<bool> scanNow(std::shared_ptr<HTTPClient> client, std::string base, std::string key) {
    // The folder may not be running yet when the instance has only just started.
    for (int attempt = 0; attempt < 300; ++attempt) {
        auto request = HTTPRequest::post(base + "/rest/db/scan?folder=" + folderID, "", "text/plain");
        auto got = co_await client->fetch(std::move(request.header("X-API-Key", key)));
        if (got && got->status == 200) co_return true;
        if (!co_await sleepFor(std::chrono::milliseconds(200))) co_return false;
    }
    co_return false;
}

std::string describe(const SyncthingPair::Report& r) {
    if (!r.known) return "no report";
    return r.state + ", needs " + std::to_string(r.needItems) + " of " + std::to_string(r.globalItems) + ", " +
           std::to_string(r.pullErrors) + " pull errors, the other " + (r.connected ? "connected" : "not connected") + " at " +
           std::to_string(r.otherCompletion) + "% needing " + std::to_string(r.otherNeedItems) + ", asked after scan " +
           std::to_string(r.asked);
}

}  // namespace

std::expected<std::unique_ptr<SyncthingPair>, std::string> SyncthingPair::start(const std::filesystem::path& root) {
    auto pair = std::unique_ptr<SyncthingPair>(new SyncthingPair);
    pair->client_ = std::make_shared<HTTPClient>();
    {
        g_autofree char* key = g_uuid_string_random();
        pair->apiKey_ = key;
    }
    // Both device IDs are collected before any config is written, because each config needs the
    // other side's ID as well.
    for (int i = 0; i < 2; ++i) {
        Side& side = pair->sides_[i];
        side.home = root / (i == 0 ? "home-a" : "home-b");
        side.folder = root / (i == 0 ? "shared-a" : "shared-b");
        // Syncthing takes .stfolder as the sign that the folder is really there and will not sync
        // a folder without it. As the config is written by hand, the marker has to be made by hand
        // too.
        std::filesystem::create_directories(side.folder / ".stfolder");
        // This makes the key and certificate from which the device ID is derived. The config it
        // leaves in the home is replaced below, before the instance is started for good.
        auto made = run({"syncthing", "generate", "--home=" + side.home.string(), "--no-default-folder", "--skip-port-probing"});
        if (!made) return std::unexpected(made.error());
        auto id = run({"syncthing", "serve", "--home=" + side.home.string(), "--device-id"});
        if (!id) return std::unexpected(id.error());
        side.deviceID = id->substr(0, id->find_first_of(" \n"));
    }
    // Side 0 gets ports[0] and ports[1], side 1 gets ports[2] and ports[3]. All four must be known
    // before the first config is written, since it holds the other side's port too.
    const std::vector<int> ports = freePorts(4);
    for (int i = 0; i < 2; ++i) {
        pair->sides_[i].port = ports[2 * i];
        pair->sides_[i].guiPort = ports[2 * i + 1];
    }
    for (int i = 0; i < 2; ++i) {
        Side& side = pair->sides_[i];
        const Side& other = pair->sides_[1 - i];
        if (auto written = writeFileAtomically(side.home / "config.xml", config(side.folder.string(), side.deviceID, side.port, other.deviceID, other.port,
                                                                   side.guiPort, pair->apiKey_));
            !written)
            return std::unexpected(written.error());
        ChildProcessSpec spec({"syncthing", "serve", "--home=" + side.home.string(), "--no-browser", "--no-restart", "--no-upgrade"});
        spec.environment = quietEnvironment();
        spec.mergeStderrIntoStdout = true;
        spec.onStdoutLine = [log = side.log](std::string_view line) { *log += std::string(line) + "\n"; };
        auto child = ChildProcess::start(std::move(spec));
        if (!child) return std::unexpected(child.error().message);
        side.process = std::move(*child);
        // The task gets shared owners of the counter, the stop flag and the report, so it holds no
        // pointer into the pair itself.
        side.follow = spawn(follow(pair->client_, "http://127.0.0.1:" + std::to_string(side.guiPort), pair->apiKey_, other.deviceID,
                                   pair->scans_, pair->stopped_, side.report));
    }
    return pair;
}

SyncthingPair::~SyncthingPair() {
    // The reports' requests end on their own while their instances still answer: libsoup may
    // crash closing the stream of a request cancelled in flight.
    *stopped_ = true;
    // The instances must still be running here. A task waiting for events sees the flag when that
    // request returns, after about 2 seconds at most from a healthy instance; the 30 seconds bound
    // one that hangs.
    runUntil([&] { return sides_[0].follow.handle().isFinished() && sides_[1].follow.handle().isFinished(); }, std::chrono::seconds(30));
    for (Side& side : sides_)
        if (side.process) {
            side.process->terminate();
            runTask(side.process->wait(), std::chrono::seconds(10));
        }
}

// The counter moves only after both sides succeed, so a report asked for during the scans keeps
// the old number and no longer counts. On failure the counter stays as it was.
bool SyncthingPair::scan() {
    for (const Side& side : sides_) {
        auto done = runTask(scanNow(client_, "http://127.0.0.1:" + std::to_string(side.guiPort), apiKey_), std::chrono::seconds(90));
        if (!done || !*done) return false;
    }
    ++*scans_;
    return true;
}

bool SyncthingPair::settled() const {
    for (const Side& side : sides_) {
        const Report& r = *side.report;
        // Both sides have to agree, as each reports its own needs and just its view of the
        // other's. An empty folder is refused because it would look complete before the first file
        // is indexed.
        if (!r.known || r.asked != *scans_ || r.state != "idle" || r.needItems != 0 || r.pullErrors != 0 || !r.connected ||
            r.globalItems == 0 || r.otherCompletion < 100 || r.otherNeedItems != 0)
            return false;
    }
    return true;
}

bool SyncthingPair::waitUntil(const std::function<bool()>& done, std::chrono::seconds bound) {
    // If the scan fails, no report can be tied to it, so done is asked once and decides.
    if (!scan()) return done();
    // done is tried before settled, and its answer is kept in held, so a condition that was met
    // counts even if it stops holding afterwards. The last done() catches a change that landed
    // between a failed check and the settled report.
    bool held = false;
    runUntil([&] { return (held = done()) || settled(); }, bound);
    return held || done();
}

bool SyncthingPair::waitForSame(std::string_view name) {
    return waitUntil([&] {
        // A file that cannot be read on one side makes this false, so a name that has yet to
        // arrive keeps the wait going.
        auto a = readFile(sides_[0].folder / name), b = readFile(sides_[1].folder / name);
        return a && b && *a == *b;
    });
}

std::string SyncthingPair::logs() const {
    return "--- a: " + describe(*sides_[0].report) + " ---\n" + *sides_[0].log + "--- b: " + describe(*sides_[1].report) + " ---\n" +
           *sides_[1].log;
}

}  // namespace morvane::test
