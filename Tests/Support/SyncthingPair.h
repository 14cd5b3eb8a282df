#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {
class HTTPClient;
}

namespace morvane::test {

// Two Syncthing instances on loopback that share one folder: a real syncer between two devices,
// with its own delays, and no discovery, relays or network beyond 127.0.0.1.
class SyncthingPair {
public:
    // Why not, when the program is missing or does not start.
    static std::expected<std::unique_ptr<SyncthingPair>, std::string> start(const std::filesystem::path& root);
    ~SyncthingPair();

    const std::filesystem::path& folder(int side) const { return sides_[side].folder; }
    // Has both instances scan the folder now, not when their watchers notice, and returns once
    // both scans are done; what either says of the folder from before is not trusted after.
    bool scan();
    // Whether both instances, asked since the last scan, say they are idle, need nothing, are
    // connected, and hold that the other has all of a folder that is not empty: Syncthing's own
    // word that nothing more will arrive.
    bool settled() const;
    // Scans, then iterates the main loop until `done` holds; false once the instances have
    // settled without it, or at `bound`, which only keeps a peer that hangs from hanging the test.
    bool waitUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(150));
    // Whether the file `name` came to hold the same bytes in both folders.
    bool waitForSame(std::string_view name);
    // What the two instances printed and last reported, for a failure message.
    std::string logs() const;

    // What one instance last said of the shared folder through its REST interface.
    struct Report {
        bool known = false;
        int asked = 0;  // the scan count when the answer was asked for
        std::string state;
        long long needItems = 0, globalItems = 0, pullErrors = 0, otherNeedItems = 0;
        double otherCompletion = 0;
        bool connected = false;
    };

private:
    struct Side {
        std::filesystem::path home, folder;
        std::string deviceID;
        int port = 0, guiPort = 0;
        std::shared_ptr<ChildProcess> process;
        std::shared_ptr<std::string> log = std::make_shared<std::string>();
        std::shared_ptr<Report> report = std::make_shared<Report>();
        ScopedTask follow;
    };
    std::string apiKey_;
    std::shared_ptr<HTTPClient> client_;
    std::shared_ptr<int> scans_ = std::make_shared<int>(0);
    std::shared_ptr<bool> stopped_ = std::make_shared<bool>(false);
    Side sides_[2];
};

}  // namespace morvane::test
