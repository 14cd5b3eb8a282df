#include "Tests/Support/SecretService.h"

#include <cstdlib>
#include <filesystem>

#include <gio/gio.h>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

namespace {

bool secretsHaveOwner(GDBusConnection* bus) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

}  // namespace

std::string ensureSecretService() {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return "no session bus: run the tests inside dbus-run-session";
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return "cannot connect to the session bus";
    if (secretsHaveOwner(bus)) {
        g_object_unref(bus);
        return "";
    }

    // The daemon outlives this test process and may serve others on the same bus, so its
    // folder stays.
    char pattern[] = "/tmp/morvane-keyring-XXXXXX";
    if (!mkdtemp(pattern)) return "cannot make a home folder for the keyring";
    std::filesystem::path home(pattern);
    std::filesystem::create_directories(home / "data");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);

    ChildProcessSpec spec({"gnome-keyring-daemon", "--unlock", "--components=secrets", "--daemonize"});
    spec.environment["HOME"] = home.string();
    spec.environment["XDG_DATA_HOME"] = (home / "data").string();
    spec.environment["XDG_RUNTIME_DIR"] = (home / "run").string();
    auto daemon = ChildProcess::start(std::move(spec));
    if (!daemon) {
        g_object_unref(bus);
        return daemon.error().message;
    }
    runTask((*daemon)->write("morvane-test"));
    (*daemon)->closeStandardInput();
    auto exited = runTask((*daemon)->wait(), std::chrono::seconds(20));
    bool up = runUntil([&] { return secretsHaveOwner(bus); }, std::chrono::seconds(20));
    g_object_unref(bus);
    if (!exited) return "gnome-keyring-daemon did not daemonize";
    if (!up) return "gnome-keyring-daemon did not take the Secret Service name";
    return "";
}

}  // namespace morvane::test
