/*
 * Writes small plug-in folders to disk and checks how LiveFolderPluginPackage::load accepts or
 * refuses them, then how LiveFolderPluginCatalog::load gathers several. Folder owns a temporary
 * root that goes away with it. Tests start from a sound package and then replace, remove or link
 * one file, so that a refusal can be traced to that change; failure() turns the load into its
 * error text, empty on success.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "MorvaneKit/LiveFolders/LiveFolderPluginPackage.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/morvane-plugins-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~Folder() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

    // Makes the parent folders and replaces a file that is already there, which lets a test call
    // package() first and then overwrite its manifest. The stream closes within the statement, so
    // the bytes are on disk when load reads them.
    void write(const fs::path& relative, const std::string& bytes) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }
    // A package folder with a sound manifest naming main.js.
    fs::path package(const std::string& name, const std::string& id, const std::string& script = "export default {}") const {
        write(fs::path(name) / "manifest.json", manifest(id));
        write(fs::path(name) / "main.js", script);
        return root_ / name;
    }
    static std::string manifest(const std::string& id, const std::string& entry = "main.js") {
        // Both values are pasted in unescaped: an invalid ID reaches the loader as written, but a
        // quote or backslash would break the JSON itself.
        return R"({"id":")" + id + R"(","name":"Reviews","version":"1","apiVersion":1,"entry":")" + entry + R"(","sessionOrigins":[]})";
    }

private:
    fs::path root_;
};

std::string failure(const fs::path& directory) {
    auto loaded = LiveFolderPluginPackage::load(directory);
    return loaded ? "" : describe(loaded.error());
}

const std::string outside = "Plugin resource must be a file inside its package";
const std::string tooLarge = "Plugin resource is too large";

}  // namespace

TEST(LiveFolderPluginPackage, LoadsAManifestAndItsScript) {
    Folder f;
    // The path ends in "/./" and the script is empty. Both are accepted, and the directory is
    // expected back in canonical form.
    auto loaded = LiveFolderPluginPackage::load(f.package("reviews", "reviews", "") / "." / "");
    ASSERT_TRUE(loaded.has_value()) << describe(loaded.error());
    EXPECT_EQ(loaded->manifest.id, "reviews");
    EXPECT_EQ(loaded->script, "");
    EXPECT_EQ(loaded->directory, fs::canonical(f.root() / "reviews"));
    EXPECT_TRUE(loaded->isInside(f.root()));
    // isInside is strict: a package does not lie inside its own directory.
    EXPECT_FALSE(loaded->isInside(f.root() / "reviews"));
    EXPECT_TRUE(loaded->resource("main.js").has_value());
    // The path leaves the package and comes back to main.js; where it ends up decides, not the
    // ".." in its spelling.
    auto escaped = loaded->resource("../reviews/../reviews/main.js");
    EXPECT_TRUE(escaped.has_value());
}

TEST(LiveFolderPluginPackage, ResourcesMustBeRegularFilesInside) {
    Folder f;
    f.write("secret.json", Folder::manifest("stolen"));
    auto linkedOut = f.package("out", "out");
    fs::remove(linkedOut / "manifest.json");
    // The target is itself a valid manifest, so only its place outside the package can be the
    // reason for the refusal.
    fs::create_symlink(f.root() / "secret.json", linkedOut / "manifest.json");
    EXPECT_EQ(failure(linkedOut), outside);

    auto linkedIn = f.package("in", "in");
    f.write("in/real.json", Folder::manifest("in"));
    fs::remove(linkedIn / "manifest.json");
    // A relative link is resolved from the link's own folder, so this one stays inside the package
    // and is allowed.
    fs::create_symlink("real.json", linkedIn / "manifest.json");
    EXPECT_EQ(failure(linkedIn), "");

    auto folderEntry = f.package("folder", "folder");
    f.write("folder/manifest.json", Folder::manifest("folder", "lib.js"));
    fs::create_directories(folderEntry / "lib.js");
    EXPECT_EQ(failure(folderEntry), outside);

    // A pipe where the manifest should be is refused without waiting for a writer.
    auto piped = f.package("pipe", "pipe");
    // mkfifo fails on a name that exists, so the manifest has to go first.
    fs::remove(piped / "manifest.json");
    ASSERT_EQ(mkfifo((piped / "manifest.json").c_str(), 0600), 0);
    EXPECT_EQ(failure(piped), outside);

    auto missing = f.package("missing", "missing");
    fs::remove(missing / "main.js");
    std::string problem = failure(missing);
    EXPECT_NE(problem, outside);
    EXPECT_NE(problem.find("main.js"), std::string::npos) << problem;

    // No secret.js exists, yet the sentence is about the entry's form: the manifest is judged
    // before the entry is looked up.
    f.write("escape/manifest.json", Folder::manifest("escape", "../secret.js"));
    EXPECT_EQ(failure(f.root() / "escape"), "Entry must be a relative JavaScript file path");
}

TEST(LiveFolderPluginPackage, LimitsAndText) {
    Folder f;
    auto sized = [&](const std::string& name, std::size_t manifestBytes, std::size_t scriptBytes) {
        auto dir = f.package(name, name);
        std::string manifest = Folder::manifest(name);
        // Pads the manifest to exactly manifestBytes, before its closing brace. The key and quotes
        // around the x's take 9 bytes: for "c" the plain manifest has 94, so 1000 - 94 - 9 = 897
        // x's are added and 94 + 9 + 897 = 1000. manifestBytes must be at least the plain size
        // plus 9, or the unsigned subtraction wraps.
        manifest.insert(manifest.size() - 1, ",\"pad\":\"" + std::string(manifestBytes - manifest.size() - 9, 'x') + "\"");
        f.write(fs::path(name) / "manifest.json", manifest);
        f.write(fs::path(name) / "main.js", std::string(scriptBytes, ';'));
        return dir;
    };
    EXPECT_EQ(failure(sized("a", LiveFolderPluginPackage::manifestLimit, LiveFolderPluginPackage::scriptLimit)), "");
    EXPECT_EQ(failure(sized("b", LiveFolderPluginPackage::manifestLimit + 1, 10)), tooLarge);
    EXPECT_EQ(failure(sized("c", 1000, LiveFolderPluginPackage::scriptLimit + 1)), tooLarge);
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte.
    EXPECT_EQ(failure(f.package("d", "d", "var a = '\xC3\x28';")), "Plugin script must be UTF-8");
    f.write("e/manifest.json", R"({"id":"e","name":"E","version":"1","apiVersion":"1","entry":"main.js","sessionOrigins":[]})");
    EXPECT_FALSE(failure(f.root() / "e").empty());
    // This folder has no main.js, so the ID must be checked before the script is read.
    f.write("g/manifest.json", Folder::manifest("Bad_ID"));
    EXPECT_EQ(failure(f.root() / "g"), "Invalid plugin ID");
}

TEST(LiveFolderPluginCatalog, KeepsTheFirstOfAnIdAndListsTheRest) {
    Folder f;
    auto first = f.package("one", "reviews");
    auto second = f.package("two", "builds");
    auto third = f.package("three", "reviews");
    auto broken = f.root() / "nothing-here";
    auto afterBroken = f.package("four", "deploys");
    // Input order decides which package keeps an ID: "one" comes before "three", so "three"
    // becomes the failure. A folder that cannot be loaded does not stop those after it, and both
    // lists keep the input order.
    auto catalog = LiveFolderPluginCatalog::load({broken, first, second, third, afterBroken});
    ASSERT_EQ(catalog.packages.size(), 3u);
    EXPECT_EQ(catalog.packages[0].manifest.id, "reviews");
    EXPECT_EQ(catalog.packages[1].manifest.id, "builds");
    EXPECT_EQ(catalog.packages[2].manifest.id, "deploys");
    ASSERT_EQ(catalog.failures.size(), 2u);
    EXPECT_EQ(catalog.failures[0].directory, broken);
    EXPECT_EQ(catalog.failures[1].directory, third);
    EXPECT_EQ(catalog.failures[1].message, "Duplicate plugin ID: reviews");
}
