#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "MorvaneKit/Platform/ChildProcess.h"

namespace morvane::test {

// Two Syncthing instances on loopback that share one folder: a real syncer between two devices,
// with its own delays, and no discovery, relays or network beyond 127.0.0.1.
class SyncthingPair {
public:
    // Why not, when the program is missing or does not start.
    static std::expected<std::unique_ptr<SyncthingPair>, std::string> start(const std::filesystem::path& root);
    ~SyncthingPair();

    const std::filesystem::path& folder(int side) const { return sides_[side].folder; }
    // Whether the file `name` came to hold the same bytes in both folders within the time.
    bool waitForSame(std::string_view name, std::chrono::seconds timeout = std::chrono::seconds(90));
    // What the two instances printed, for a failure message.
    std::string logs() const;

private:
    struct Side {
        std::filesystem::path home, folder;
        std::string deviceID;
        int port = 0;
        std::shared_ptr<ChildProcess> process;
        std::shared_ptr<std::string> log = std::make_shared<std::string>();
    };
    Side sides_[2];
};

}  // namespace morvane::test
