#include "MorvaneKit/Platform/PeerProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

#include <sys/stat.h>

namespace morvane {
namespace {

struct Endpoint {
    std::string address;  // the kernel's hex form
    unsigned port = 0;
};

std::optional<Endpoint> endpoint(GSocketAddress* address) {
    if (!address || !G_IS_INET_SOCKET_ADDRESS(address)) return std::nullopt;
    auto* inet = G_INET_SOCKET_ADDRESS(address);
    GInetAddress* ip = g_inet_socket_address_get_address(inet);
    const auto* bytes = g_inet_address_to_bytes(ip);
    const gsize size = g_inet_address_get_native_size(ip);
    char hex[40] = {};
    // /proc/net/tcp and tcp6 print the address as 32-bit words in host order.
    for (gsize word = 0; word < size / 4; ++word)
        for (int b = 3; b >= 0; --b) std::snprintf(hex + (word * 8) + std::size_t(3 - b) * 2, 3, "%02X", bytes[word * 4 + std::size_t(b)]);
    return Endpoint{hex, g_inet_socket_address_get_port(inet)};
}

// The inode and owner of the socket whose local end is `local` and remote end `remote`.
std::optional<std::pair<unsigned long, unsigned>> socketOf(const Endpoint& local, const Endpoint& remote) {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, localText, remoteText, state, queues, timer, retransmits;
            unsigned uid = 0;
            unsigned long timeout = 0, inode = 0;
            if (!(fields >> slot >> localText >> remoteText >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) continue;
            const auto split = [](const std::string& text) {
                const auto colon = text.find(':');
                return std::make_pair(text.substr(0, colon), unsigned(std::stoul(text.substr(colon + 1), nullptr, 16)));
            };
            if (split(localText) == std::make_pair(local.address, local.port) &&
                split(remoteText) == std::make_pair(remote.address, remote.port) && inode != 0)
                return std::make_pair(inode, uid);
        }
    }
    return std::nullopt;
}

std::optional<int> processHolding(unsigned long inode) {
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    std::error_code ignored;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = process.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
            std::error_code failed;
            if (std::filesystem::read_symlink(fd.path(), failed).string() == wanted) return std::stoi(name);
        }
    }
    return std::nullopt;
}

// Hashing a large program takes a while: remembered by path, size and change time.
std::optional<std::string> digest(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    static std::mutex lock;
    static std::map<std::tuple<std::string, off_t, long, long>, std::string> known;
    const auto key = std::make_tuple(file, info.st_size, long(info.st_mtim.tv_sec), long(info.st_mtim.tv_nsec));
    {
        std::lock_guard guard(lock);
        if (auto it = known.find(key); it != known.end()) return it->second;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
    std::string buffer(1 << 20, '\0');
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
        g_checksum_update(sum, reinterpret_cast<const guchar*>(buffer.data()), gssize(in.gcount()));
    std::string hex = g_checksum_get_string(sum);
    g_checksum_free(sum);
    std::lock_guard guard(lock);
    known[key] = hex;
    return hex;
}

}  // namespace

std::optional<PeerProcess> PeerProcess::of(GSocketConnection* connection) {
    GSocketAddress* ours = g_socket_connection_get_local_address(connection, nullptr);
    GSocketAddress* theirs = g_socket_connection_get_remote_address(connection, nullptr);
    auto local = endpoint(ours), remote = endpoint(theirs);
    const bool loopback = theirs && G_IS_INET_SOCKET_ADDRESS(theirs) &&
                          g_inet_address_get_is_loopback(g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(theirs)));
    if (ours) g_object_unref(ours);
    if (theirs) g_object_unref(theirs);
    if (!local || !remote || !loopback) return std::nullopt;
    // The peer's socket has the two ends the other way round.
    auto socket = socketOf(*remote, *local);
    if (!socket) return std::nullopt;
    auto pid = processHolding(socket->first);
    if (!pid) return std::nullopt;
    std::error_code failed;
    const std::string executable = std::filesystem::read_symlink("/proc/" + std::to_string(*pid) + "/exe", failed).string();
    if (failed || executable.empty()) return std::nullopt;
    auto sha = digest("/proc/" + std::to_string(*pid) + "/exe");
    if (!sha) return std::nullopt;
    return PeerProcess{*pid, socket->second, executable, *sha};
}

}  // namespace morvane
