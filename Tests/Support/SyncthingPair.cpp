#include "Tests/Support/SyncthingPair.h"

#include <fstream>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

namespace {

// A loopback port free at this moment.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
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
    if (!status || !*status || !(*status)->succeeded()) return std::unexpected("syncthing failed: " + *output);
    return *output;
}

std::string config(const std::string& folder, const std::string& self, int selfPort, const std::string& other, int otherPort) {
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
           "  <gui enabled=\"false\" tls=\"false\"><address>127.0.0.1:0</address></gui>\n"
           "  <options>\n"
           "    <listenAddress>tcp://127.0.0.1:" + std::to_string(selfPort) + "</listenAddress>\n"
           "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
           "    <relaysEnabled>false</relaysEnabled>\n    <natEnabled>false</natEnabled>\n    <startBrowser>false</startBrowser>\n"
           "    <urAccepted>-1</urAccepted>\n    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
           "    <crashReportingEnabled>false</crashReportingEnabled>\n    <minHomeDiskFree unit=\"%\">0</minHomeDiskFree>\n"
           "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
           "  </options>\n</configuration>\n";
}

}  // namespace

std::expected<std::unique_ptr<SyncthingPair>, std::string> SyncthingPair::start(const std::filesystem::path& root) {
    auto pair = std::unique_ptr<SyncthingPair>(new SyncthingPair);
    for (int i = 0; i < 2; ++i) {
        Side& side = pair->sides_[i];
        side.home = root / (i == 0 ? "home-a" : "home-b");
        side.folder = root / (i == 0 ? "shared-a" : "shared-b");
        std::filesystem::create_directories(side.folder / ".stfolder");
        auto made = run({"syncthing", "generate", "--home=" + side.home.string(), "--no-default-folder", "--skip-port-probing"});
        if (!made) return std::unexpected(made.error());
        auto id = run({"syncthing", "serve", "--home=" + side.home.string(), "--device-id"});
        if (!id) return std::unexpected(id.error());
        side.deviceID = id->substr(0, id->find_first_of(" \n"));
        side.port = freePort();
    }
    for (int i = 0; i < 2; ++i) {
        Side& side = pair->sides_[i];
        const Side& other = pair->sides_[1 - i];
        if (auto written = writeFileAtomically(side.home / "config.xml", config(side.folder.string(), side.deviceID, side.port, other.deviceID, other.port));
            !written)
            return std::unexpected(written.error());
        ChildProcessSpec spec({"syncthing", "serve", "--home=" + side.home.string(), "--no-browser", "--no-restart", "--no-upgrade"});
        spec.environment = quietEnvironment();
        spec.mergeStderrIntoStdout = true;
        spec.onStdoutLine = [log = side.log](std::string_view line) { *log += std::string(line) + "\n"; };
        auto child = ChildProcess::start(std::move(spec));
        if (!child) return std::unexpected(child.error().message);
        side.process = std::move(*child);
    }
    return pair;
}

SyncthingPair::~SyncthingPair() {
    for (Side& side : sides_)
        if (side.process) {
            side.process->terminate();
            runTask(side.process->wait(), std::chrono::seconds(10));
        }
}

bool SyncthingPair::waitForSame(std::string_view name, std::chrono::seconds timeout) {
    return runUntil(
        [&] {
            auto a = readFile(sides_[0].folder / name), b = readFile(sides_[1].folder / name);
            return a && b && *a == *b;
        },
        timeout);
}

std::string SyncthingPair::logs() const { return "--- a ---\n" + *sides_[0].log + "--- b ---\n" + *sides_[1].log; }

}  // namespace morvane::test
