#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include <gio/gio.h>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/PeerProcess.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// A loopback listener that notes who is at the other end of each connection, then closes it.
struct Listener {
    GSocketService* service = g_socket_service_new();
    std::uint16_t port = 0;
    std::vector<std::optional<PeerProcess>> peers;
    Listener() {
        port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service), nullptr, nullptr);
        g_signal_connect(service, "incoming", G_CALLBACK(+[](GSocketService*, GSocketConnection* c, GObject*, gpointer self) {
                             static_cast<Listener*>(self)->peers.push_back(PeerProcess::of(c));
                             g_io_stream_close(G_IO_STREAM(c), nullptr, nullptr);
                             return TRUE;
                         }),
                         this);
        g_socket_service_start(service);
    }
    ~Listener() {
        g_socket_service_stop(service);
        g_socket_listener_close(G_SOCKET_LISTENER(service));
        g_object_unref(service);
    }
};

}  // namespace

TEST(PlatformPeerProcess, TheProgramAtTheOtherEndIsFoundFromTheSocket) {
    Listener listener;
    // This very process first.
    GSocketClient* client = g_socket_client_new();
    GSocketConnection* own = g_socket_client_connect_to_host(client, "127.0.0.1", listener.port, nullptr, nullptr);
    ASSERT_TRUE(own);
    ASSERT_TRUE(test::runUntil([&] { return listener.peers.size() == 1; }));
    ASSERT_TRUE(listener.peers[0]);
    EXPECT_EQ(listener.peers[0]->pid, getpid());
    EXPECT_EQ(listener.peers[0]->executable, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(listener.peers[0]->uid, getuid());
    EXPECT_EQ(listener.peers[0]->sha256.size(), 64u);
    g_object_unref(own);
    g_object_unref(client);

    // Then another program, whatever it says about itself.
    ChildProcessSpec spec({"curl", "-s", "-A", "claude-code", "http://127.0.0.1:" + std::to_string(listener.port) + "/"});
    spec.onStdoutLine = [](std::string_view) {};
    spec.onStderrLine = [](std::string_view) {};
    std::shared_ptr<ChildProcess> curl = std::move(*ChildProcess::start(std::move(spec)));
    ASSERT_TRUE(test::runUntil([&] { return listener.peers.size() == 2; }));
    test::runTask(curl->wait());
    ASSERT_TRUE(listener.peers[1]);
    EXPECT_NE(listener.peers[1]->pid, getpid());
    EXPECT_EQ(std::filesystem::path(listener.peers[1]->executable).filename(), "curl");
    EXPECT_NE(listener.peers[1]->signer(), listener.peers[0]->signer());
}
