#include <filesystem>
#include <fstream>
#include <string>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::test::Program;
using morvane::test::runUntil;

namespace {

// A D-Bus daemon of the test's own, started with `configuration` (a daemon argument), gone with it.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& configuration) {
        GError* error = nullptr;
        daemon_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, "dbus-daemon", configuration.c_str(), "--nofork",
                                   "--print-address=1", nullptr);
        if (!daemon_) { fail(error); return; }
        GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
        gsize length = 0;
        char* line = g_data_input_stream_read_line(lines, &length, nullptr, &error);
        g_object_unref(lines);
        if (!line) { fail(error); return; }
        address_ = line;
        g_free(line);
    }
    ~PrivateBus() {
        if (!daemon_) return;
        g_subprocess_force_exit(daemon_);
        g_subprocess_wait(daemon_, nullptr, nullptr);
        g_object_unref(daemon_);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& problem() const { return problem_; }
    const std::string& address() const { return address_; }
    void fail(GError* error) {
        problem_ = error ? error->message : "unknown";
        if (error) g_error_free(error);
    }

private:
    GSubprocess* daemon_ = nullptr;
    std::string address_;
    std::string problem_;
};

// A session bus of the test's own on which the keyring's name is held by a service that never
// answers: every call to it waits until D-Bus gives up on it.
class SilentKeyringBus {
public:
    SilentKeyringBus() : bus_("--session") {
        if (!bus_.problem().empty()) return;
        GError* error = nullptr;
        connection_ = g_dbus_connection_new_for_address_sync(
            bus_.address().c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection_) { bus_.fail(error); return; }
        // Calls to the keyring are dropped as they arrive, so none is ever answered.
        g_dbus_connection_add_filter(
            connection_,
            [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) -> GDBusMessage* {
                if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
                    g_object_unref(message);
                    return nullptr;
                }
                return message;
            },
            nullptr, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                      "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u),
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!owned) { bus_.fail(error); return; }
        guint32 reply = 0;
        g_variant_get(owned, "(u)", &reply);
        g_variant_unref(owned);
        if (reply != 1) bus_.fail(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the keyring's name was not ours"));
    }
    ~SilentKeyringBus() {
        if (!connection_) return;
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    SilentKeyringBus(const SilentKeyringBus&) = delete;
    SilentKeyringBus& operator=(const SilentKeyringBus&) = delete;

    const std::string& problem() const { return bus_.problem(); }
    const std::string& address() const { return bus_.address(); }

private:
    PrivateBus bus_;
    GDBusConnection* connection_ = nullptr;
};

// The bus configuration of a session bus listening in `folder`, with no services it could start.
std::string sessionBusWithoutServices(const fs::path& folder) {
    const fs::path config = folder / "bus.conf";
    std::ofstream out(config);
    out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:tmpdir="
        << folder.string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    return "--config-file=" + config.string();
}

// The program's arguments for a fresh start with its agent panel shown, its data in `folder`.
std::vector<std::string> panelShown(const fs::path& folder, const morvane::test::LayoutReport& layout) {
    return {"-MorvaneDataDir", (folder / "data").string(), "-MorvaneShowAgent", "YES", "-MorvaneLayoutReport", layout.file.string()};
}
Program::Options onBus(const std::string& address) {
    Program::Options options;
    options.environment = {{"DBUS_SESSION_BUS_ADDRESS", address}};
    return options;
}

}  // namespace

// With no keyring service in the session the program does not promise the keyring: the agent
// panel says a key is kept for this run only, and why, and offers to add one.
TEST(KeyringLaunch, WithNoKeyringInTheSessionTheAgentPanelSaysAKeyIsKeptForThisRunOnly) {
    const morvane::test::ScratchFolder scratch("morvane-ui-no-keyring");
    PrivateBus bus(sessionBusWithoutServices(scratch.path()));
    ASSERT_EQ(bus.problem(), "");
    morvane::test::LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane(panelShown(scratch.path(), layout), onBus(bus.address()));
    ASSERT_TRUE(runUntil(
        [&] {
            layout.read();
            return layout.find("morvane-add-key") || !morvane.alive();
        },
        60s))
        << layout.last.dump();
    EXPECT_EQ(layout.text("morvane-no-key-title"), "Add a model key to start");
    const std::string message = layout.text("morvane-no-key-message");
    EXPECT_NE(message.find("No keyring runs in this session, so it is kept for this run only."), std::string::npos) << message;
    EXPECT_EQ(message.find("stays in the keyring"), std::string::npos) << message;
    morvane.quit();
    EXPECT_TRUE(morvane.endedCleanly());
}

// A keyring that never answers leaves the window working: the agent panel says it is reading
// the keys, then that the keyring does not answer, and the program ends when asked to.
TEST(KeyringLaunch, AKeyringThatNeverAnswersLeavesTheWindowWorking) {
    SilentKeyringBus bus;
    ASSERT_EQ(bus.problem(), "");
    const morvane::test::ScratchFolder scratch("morvane-ui-silent-keyring");
    morvane::test::LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane(panelShown(scratch.path(), layout), onBus(bus.address()));
    ASSERT_TRUE(runUntil(
        [&] {
            layout.read();
            return layout.text("morvane-no-key-title") == "Reading the keyring\u2026" || !morvane.alive();
        },
        60s))
        << layout.last.dump();
    EXPECT_EQ(layout.text("morvane-composer-placeholder"), "Reading the keyring\u2026");
    EXPECT_EQ(layout.find("morvane-add-key"), nullptr);
    // It may never answer: a few seconds on, the panel says so and offers to ask again.
    ASSERT_TRUE(runUntil(
        [&] {
            layout.read();
            return layout.text("morvane-no-key-title") == "The keyring does not answer" || !morvane.alive();
        },
        60s))
        << layout.last.dump();
    EXPECT_NE(layout.find("morvane-keyring-retry"), nullptr) << layout.last.dump();
    EXPECT_NE(layout.text("morvane-no-key-message").find("-MorvaneMemoryKeys YES"), std::string::npos);
    EXPECT_EQ(layout.text("morvane-composer-placeholder"), "The keyring does not answer");
    morvane.quit();
    EXPECT_TRUE(morvane.endedCleanly());
}
