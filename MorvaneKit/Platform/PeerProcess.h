#pragma once
#include <optional>
#include <string>

#include <gio/gio.h>

namespace morvane {

// The local process at the other end of a loopback TCP connection, found in the kernel's own
// tables: what a client says about itself proves nothing, its process and executable do.
struct PeerProcess {
    int pid = 0;
    unsigned uid = 0;
    std::string executable;  // the file the process runs
    std::string sha256;      // of that file's bytes

    // "<executable> sha256:<hex>": what identifies the program that connected.
    std::string signer() const { return executable + " sha256:" + sha256; }
    bool operator==(const PeerProcess&) const = default;

    // None when the peer is not on this machine or its process cannot be seen.
    static std::optional<PeerProcess> of(GSocketConnection* connection);
};

}  // namespace morvane
