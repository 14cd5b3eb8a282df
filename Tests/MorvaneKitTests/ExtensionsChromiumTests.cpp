// The extension values checked against Debian's Chromium: the preferences it writes for an
// unpacked extension (settings entry, shortcuts, proxy), the packages it packs, and a host
// manifest that its native messaging follows; and the local agent helpers found among running children.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MorvaneCore/Extensions/CrxPackage.h"
#include "MorvaneCore/Extensions/ExtensionCommands.h"
#include "MorvaneCore/Extensions/ExtensionInstallAsk.h"
#include "MorvaneCore/Extensions/ExtensionProxyControl.h"
#include "MorvaneCore/Extensions/KnownNativeHosts.h"
#include "MorvaneCore/Extensions/UnpackedCopies.h"
#include "MorvaneCore/Extensions/WebStoreInstalls.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

// A scratch folder named for these tests.
struct Scratch : test::ScratchFolder {
    Scratch() : test::ScratchFolder("extensions") {}
};

std::filesystem::path fixtures() { return std::filesystem::path(MORVANE_FIXTURES_DIR) / "extensions"; }

// The engine names an unpacked extension after its folder's path.
std::string unpackedID(const std::filesystem::path& folder) {
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), -1);
    std::string id(digest, 32);
    g_free(digest);
    for (char& c : id) c = static_cast<char>('a' + (c <= '9' ? c - '0' : c - 'a' + 10));
    return id;
}

}  // namespace

TEST(ExtensionsChromium, AnUnpackedExtensionsPreferencesAndNativeHostAreRead) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    const auto extension = scratch.folder / "probe";
    std::filesystem::copy(fixtures() / "probe", extension);
    std::filesystem::copy(fixtures() / "native-host.py", scratch.folder / "native-host.py");
    const std::string id = unpackedID(extension);
    ASSERT_TRUE(WebStoreInstalls::isExtensionID(id)) << id;

    // The host manifest goes where Chromium on Linux looks for a profile folder's hosts.
    const auto profile = scratch.folder / "chromium";
    const KnownNativeHosts::Host probe{"org.morvane.probe", "Probe host", {(scratch.folder / "native-host.py").string()},
                                       {"chrome-extension://" + id + "/"}};
    auto manifests = KnownNativeHosts::manifests({}, [](const std::string& p) { return std::filesystem::exists(p); }, false,
                                                 scratch.folder, {probe});
    ASSERT_EQ(manifests.size(), 1u);
    ASSERT_TRUE(writeFileAtomically(profile / "NativeMessagingHosts" / manifests[0].file, manifests[0].data));

    auto browser = HeadlessChromium::start({profile, {"--load-extension=" + extension.string(), "--disable-extensions-except=" + extension.string()}});
    ASSERT_TRUE(browser) << browser.error();
    const auto received = scratch.folder / "received.json";
    ASSERT_TRUE((*browser)->waitForFile(received, 60s)) << (*browser)->errors();
    const Json got = Json::parse(test::fileText(received));
    EXPECT_EQ(got["message"], (Json{{"hello", "there"}}));
    EXPECT_EQ(got["origin"], "chrome-extension://" + id + "/");
    ASSERT_TRUE((*browser)->stop()) << (*browser)->errors();

    // Chromium keeps protected members in "Secure Preferences" on some builds: read both.
    Json prefs = Json::parse(test::fileText(profile / "Default" / "Preferences"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    if (const Json secure = Json::parse(test::fileText(profile / "Default" / "Secure Preferences"), nullptr, false); secure.is_object())
        prefs.merge_patch(Json{{"extensions", secure.value("extensions", Json::object())}});
    const Json& settings = prefs["extensions"]["settings"];
    ASSERT_TRUE(settings.contains(id)) << settings.dump().substr(0, 400);
    // Loaded from the command line, found by its own ID and by its folder.
    EXPECT_EQ(ExtensionCopyRemovals::loadedID(extension.string(), id, settings), id);
    EXPECT_EQ(ExtensionCopyRemovals::loadedID((extension / "").string(), "x", settings), id);
    EXPECT_FALSE(WebStoreInstalls::isStoreInstall(&settings[id]));
    EXPECT_TRUE(ExtensionIncognito::allowedIDs(settings).empty());

    auto proxies = ExtensionProxyControl::controllers(settings, {id});
    ASSERT_EQ(proxies.size(), 1u);
    EXPECT_EQ(proxies[0].config, "fixed_servers socks5://gw.example:1080");
    EXPECT_EQ(proxies[0].hosts, std::vector<std::string>{"gw.example"});
    EXPECT_GT(proxies[0].installTime, 0);

    // Chromium on Linux keys the shortcuts "linux:"; Ctrl is the key the program calls Command.
    auto bindings = ExtensionCommands::bindings(prefs["extensions"]["commands"].dump());
    ASSERT_EQ(bindings.size(), 2u) << prefs["extensions"]["commands"].dump();
    using M = KeyChord::Modifiers;
    auto popup = ExtensionCommands::binding(bindings, "y", 16, M::command | M::shift);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->extensionID, id);
    EXPECT_TRUE(ExtensionCommands::opensPopup(popup->command));
    auto other = ExtensionCommands::binding(bindings, "k", 40, M::option | M::shift);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->command, "other");
}

TEST(ExtensionsChromium, PackagesChromiumPacksPassAndOldOnesAreRefused) {
    auto program = HeadlessChromium::program();
    if (!program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    const auto extension = scratch.folder / "probe";
    std::filesystem::copy(fixtures() / "probe", extension);
    std::vector<std::string> arguments{*program, "--user-data-dir=" + (scratch.folder / "profile").string(), "--pack-extension=" + extension.string()};
    for (auto& one : HeadlessChromium::switches()) arguments.push_back(one);
    ChildProcessSpec spec(std::move(arguments));
    spec.discardStderr = true;
    auto child = ChildProcess::start(std::move(spec));
    ASSERT_TRUE(child) << child.error().message;
    std::shared_ptr<ChildProcess> held = std::move(*child);
    auto status = test::runTask(held->wait(), 120s);
    ASSERT_TRUE(status && *status && (*status)->succeeded());
    const std::string crx = test::fileText(scratch.folder / "probe.crx");
    ASSERT_TRUE(std::filesystem::exists(scratch.folder / "probe.pem"));
    EXPECT_EQ(CrxPackage::check(crx), CrxPackage::Check{CrxPackage::Check::Kind::crx3});
    EXPECT_EQ(CrxPackage::message(CrxPackage::check(crx)), std::nullopt);

    // The same archive under the old header: magic, version 2, key and signature sizes, key, signature.
    auto byte = [&](int at) { return std::uint32_t(static_cast<unsigned char>(crx[at])); };
    const std::uint32_t headerSize = byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24;
    const std::string zip = crx.substr(12 + headerSize);
    ASSERT_TRUE(zip.starts_with("PK"));
    const std::string key(16, 'k'), signature(8, 's');
    std::string crx2 = std::string("Cr24\x02\0\0\0", 8) + std::string("\x10\0\0\0\x08\0\0\0", 8) + key + signature + zip;
    EXPECT_EQ(CrxPackage::message(CrxPackage::check(crx2)),
              "This .crx is in an older format (version 2) that Chrome no longer installs. Get a current build of the extension.");
    EXPECT_EQ(CrxPackage::message(CrxPackage::check(zip)), "That file isn't a Chrome extension package (.crx).");
}

TEST(KnownNativeHostsProcesses, OnlyTheLocalAgentHelperIsEndedThoughItsHomeIsALink) {
    Scratch scratch;
    // The helper lives behind a linked home folder; the kernel reports the program's real place.
    std::filesystem::create_directories(scratch.folder / "agent" / "chrome");
    std::filesystem::create_directories(scratch.folder / "home");
    std::filesystem::create_directory_symlink(scratch.folder / "agent", scratch.folder / "home" / ".claude");
    const auto helper = scratch.folder / "home" / ".claude" / "chrome" / "chrome-native-host";
    std::filesystem::copy_file("/bin/sleep", helper);
    std::vector<std::shared_ptr<ChildProcess>> started;
    for (const std::string& program : {helper.string(), std::string("/bin/sleep")}) {
        auto child = ChildProcess::start(ChildProcessSpec({program, "300"}));
        ASSERT_TRUE(child) << child.error().message;
        started.push_back(std::move(*child));
    }
    std::vector<KnownNativeHosts::Child> children;
    for (const auto& child : started) {
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(*child->pid()) + "/exe");
        children.push_back({*child->pid(), exe.parent_path().string()});
    }
    auto realPath = [](const std::string& path) -> std::optional<std::string> {
        std::error_code error;
        auto resolved = std::filesystem::canonical(path, error);
        if (error) return std::nullopt;
        return resolved.string();
    };
    auto toEnd = KnownNativeHosts::helpersToEnd(children, {}, false, scratch.folder / "home", realPath, KnownNativeHosts::all());
    EXPECT_EQ(toEnd, std::vector<std::int32_t>{*started[0]->pid()});
    EXPECT_TRUE(KnownNativeHosts::helpersToEnd(children, {}, true, scratch.folder / "home", realPath, KnownNativeHosts::all()).empty());
    // Ended by their own objects: nothing else is signalled.
    for (const auto& child : started) {
        child->kill();
        ASSERT_TRUE(test::runTask(child->wait(), 30s));
    }
}
