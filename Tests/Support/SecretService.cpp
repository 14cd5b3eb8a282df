/*
 * Gives tests a Secret Service they can drive without a password window. ensureSecretService
 * checks the session bus, refuses one that could start the desktop's own keyring, and otherwise
 * starts gnome-keyring-daemon and waits for its name. SecretCollection builds on that: its
 * constructor opens a session, creates a collection through it, and keeps both object paths for
 * lock, unlock and the destructor. RefusingPrompter stands apart and works by owning a bus name.
 * Errors travel as text, with an empty string for success.
 */
#include "Tests/Support/SecretService.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gio/gio.h>

#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane::test {

namespace {

// Asks the bus daemon and not the service, so the question itself starts nothing. A failed or late
// reply counts as no owner, which lets ensureSecretService poll this until the name shows up.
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

// A bus that can start the desktop's keyring or its password prompter on demand would let a
// prompt wait on a window nobody answers; the test runner's bus starts neither.
std::string activatableDesktopKeyring(GDBusConnection* bus) {
    // The reply lists names the bus could start, whether or not they run now. A failed query gives
    // the same result as no match.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return "";
    std::string found;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const char* name = nullptr;
    // With &s the name points into the reply's memory, so it is copied into found before the reply
    // is released. If several names match, the last one is returned.
    while (g_variant_iter_next(names, "&s", &name))
        if (std::strcmp(name, "org.freedesktop.secrets") == 0 || std::strcmp(name, "org.gnome.keyring.SystemPrompter") == 0 ||
            std::strcmp(name, "org.gnome.keyring.PrivatePrompter") == 0)
            found = name;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

}  // namespace

std::string ensureSecretService() {
    // Checked before connecting, since without this variable GIO may look for a session bus
    // elsewhere or launch one.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return "no session bus: run the tests inside dbus-run-session";
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return "cannot connect to the session bus";
    // This comes before the owner check, so a bus that can start the desktop's keyring is refused
    // even when a Secret Service already answers on it.
    if (std::string name = activatableDesktopKeyring(bus); !name.empty()) {
        g_object_unref(bus);
        return "this session bus can start " + name +
               ", whose password prompt nobody answers in a test: run the tests through scripts/run-tests";
    }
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
    // With --unlock the daemon reads the password from standard input up to its end, so the pipe
    // is closed after the write. No newline is sent, as it would become part of the password.
    runTask((*daemon)->write("morvane-test"));
    (*daemon)->closeStandardInput();
    // With --daemonize the started process exits once the daemon is in the background, and the
    // name may appear on the bus a little later, so each is waited for in turn, up to 20 seconds.
    // The connection is released after the second wait, which still polls over it.
    auto exited = runTask((*daemon)->wait(), std::chrono::seconds(20));
    bool up = runUntil([&] { return secretsHaveOwner(bus); }, std::chrono::seconds(20));
    g_object_unref(bus);
    if (!exited) return "gnome-keyring-daemon did not daemonize";
    if (!up) return "gnome-keyring-daemon did not take the Secret Service name";
    return "";
}

}  // namespace morvane::test

namespace morvane::test {

namespace {

constexpr const char* secrets = "org.freedesktop.secrets";
constexpr const char* servicePath = "/org/freedesktop/secrets";
constexpr const char* prompterName = "org.gnome.keyring.SystemPrompter";

// Connects on the first call and keeps that one reference for the rest of the process. A failed
// first attempt is kept too, so later calls return the same null.
GDBusConnection* sessionBus() {
    static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return bus;
}

// Calls a method; the reply, or nothing with `problem` set.
GVariant* call(const char* path, const char* interface, const char* method, GVariant* arguments, const char* replyType,
               std::string& problem, const char* destination = secrets) {
    GError* error = nullptr;
    // The call takes over floating arguments, so callers build them inline and do not free them. A
    // non-null reply belongs to the caller, who must unref it. A null replyType accepts a reply of
    // any shape.
    GVariant* reply = g_dbus_connection_call_sync(sessionBus(), destination, path, interface, method, arguments,
                                                  replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  10000, nullptr, &error);
    if (!reply) {
        problem = std::string(method) + ": " + (error ? error->message : "no reply");
        if (error) g_error_free(error);
    }
    return reply;
}

constexpr const char* password = "morvane-test-collection";

// Builds the Secret Service's secret struct: session path, cipher parameters, value, content type.
// The parameters are an empty byte array because a plain session uses no cipher. The result is
// floating and is consumed by the g_variant_new call it is passed to.
GVariant* secret(const std::string& session) {
    GVariant* none = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1);
    GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1);
    return g_variant_new("(o@ay@ays)", session.c_str(), none, value, "text/plain");
}

constexpr const char* internal = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

}  // namespace

SecretCollection::SecretCollection(const std::string& label) {
    problem_ = ensureSecretService();
    if (!problem_.empty()) return;
    // A plain session: the password goes to the daemon unencrypted, over the private bus.
    GVariant* opened = call(servicePath, "org.freedesktop.Secret.Service", "OpenSession",
                            g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)", problem_);
    if (!opened) return;
    const char* session = nullptr;
    GVariant* output = nullptr;
    // The v yields a new reference that has to be released, while &o borrows from the reply, so
    // the session path is copied before opened is unreferenced.
    g_variant_get(opened, "(v&o)", &output, &session);
    session_ = session;
    g_variant_unref(output);
    g_variant_unref(opened);

    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label", g_variant_new_string(label.c_str()));
    // g_variant_new consumes the builder, so it needs no clearing. If creation fails, path_ stays
    // empty while session_ is set, and the destructor then closes just the session.
    GVariant* made = call(servicePath, internal, "CreateWithMasterPassword",
                          g_variant_new("(a{sv}@(oayays))", &properties, secret(session_)), "(o)", problem_);
    if (!made) return;
    const char* path = nullptr;
    g_variant_get(made, "(&o)", &path);
    path_ = path;
    g_variant_unref(made);
}

SecretCollection::~SecretCollection() {
    std::string ignored;
    if (!path_.empty())
        if (GVariant* r = call(path_.c_str(), "org.freedesktop.Secret.Collection", "Delete", nullptr, "(o)", ignored))
            g_variant_unref(r);
    if (!session_.empty())
        if (GVariant* r = call(session_.c_str(), "org.freedesktop.Secret.Session", "Close", nullptr, nullptr, ignored))
            g_variant_unref(r);
}

std::string SecretCollection::lock() {
    std::string problem;
    const char* paths[] = {path_.c_str()};
    GVariant* reply = call(servicePath, "org.freedesktop.Secret.Service", "Lock",
                           g_variant_new("(@ao)", g_variant_new_objv(paths, 1)), "(aoo)", problem);
    if (reply) g_variant_unref(reply);
    return problem;
}

std::string SecretCollection::unlock() {
    std::string problem;
    // Sends the password the collection was made with, under the session the constructor opened,
    // so that session must still be open.
    GVariant* reply = call(servicePath, internal, "UnlockWithMasterPassword",
                           g_variant_new("(o@(oayays))", path_.c_str(), secret(session_)), nullptr, problem);
    if (reply) g_variant_unref(reply);
    return problem;
}

RefusingPrompter::RefusingPrompter() {
    if (!sessionBus()) {
        problem_ = "no session bus";
        return;
    }
    // Without queueing: a real prompter already on the bus would show windows, and the test must say so.
    GVariant* reply = call("/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           g_variant_new("(su)", prompterName, 4u), "(u)", problem_, "org.freedesktop.DBus");
    if (!reply) return;
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // 1 means this connection has just become the owner. Any other answer leaves owned_ false: a
    // second RefusingPrompter in this process would get 4, already the owner, and so would not
    // release the first one's name when it goes.
    owned_ = answer == 1;
    if (!owned_) problem_ = "another prompter owns org.gnome.keyring.SystemPrompter";
}

RefusingPrompter::~RefusingPrompter() {
    if (!owned_) return;
    std::string ignored;
    if (GVariant* r = call("/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", prompterName),
                           "(u)", ignored, "org.freedesktop.DBus"))
        g_variant_unref(r);
}

}  // namespace morvane::test
