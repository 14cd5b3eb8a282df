#include <gtest/gtest.h>

#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "MorvaneCore/Updates/InstalledBundle.h"
#include "MorvaneCore/Updates/PropertyList.h"
#include "MorvaneCore/Updates/UpdateFeed.h"
#include "MorvaneCore/Updates/UpdateNotice.h"
#include "MorvaneCore/Updates/UpdatePrewarm.h"
#include "MorvaneCore/Updates/UpdateVerify.h"
#include "Tests/Support/PeerInstall.h"

using namespace morvane;

namespace {

// Tests sign with a key made here by openssl, the way a release would be signed.
struct SigningKey {
    std::filesystem::path dir;
    std::string publicKey;  // base64 of the raw 32 bytes

    SigningKey() {
        std::string pattern = (std::filesystem::temp_directory_path() / "update-key-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        run("openssl genpkey -algorithm ed25519 -out key.pem && openssl pkey -in key.pem -pubout -outform DER -out pub.der");
        std::string der = read("pub.der");
        publicKey = Base64::encoded(der.substr(der.size() - 32));
    }
    ~SigningKey() { std::filesystem::remove_all(dir); }

    std::string sign(const std::string& bytes) const {
        std::ofstream(dir / "data", std::ios::binary) << bytes;
        run("openssl pkeyutl -sign -inkey key.pem -rawin -in data -out sig");
        return Base64::encoded(read("sig"));
    }

private:
    void run(const std::string& command) const {
        ASSERT_EQ(std::system(("cd '" + dir.string() + "' && " + command + " 2>/dev/null").c_str()), 0) << command;
    }
    std::string read(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

constexpr const char* feed = R"(<?xml version="1.0"?>
<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle" version="2.0">
  <channel>
    <enclosure url="https://example.com/stray.zip"/>
    <item>
      <sparkle:shortVersionString>1.4.2</sparkle:shortVersionString>
      <sparkle:version>
        202611201200
      </sparkle:version>
      <enclosure url="https://example.com/Qor-1.4.2.zip" length="12" sparkle:edSignature="c2ln"/>
    </item>
    <item>
      <sparkle:shortVersionString>1.4.1</sparkle:shortVersionString>
      <sparkle:version>202611101200</sparkle:version>
    </item>
    <item>
      <sparkle:shortVersionString>1.4.0<![CDATA[-beta]]></sparkle:shortVersionString>
      <sparkle:version>9</sparkle:version>
      <enclosure url="https://example.com/Qor-1.4.0.tar.gz" sparkle:version="77"/>
    </item>
    <item>
      <sparkle:shortVersionString>1.3.0</sparkle:shortVersionString>
      <enclosure url="https://example.com/Qor-1.3.0.zip" sparkle:version="8"/>
    </item>
  </channel>
</rss>)";

}  // namespace

TEST(UpdateChannel, StoredNamesAndFeedAddresses) {
    EXPECT_EQ(UpdateChannels::fromStored("stable"), UpdateChannel::stable);
    for (auto stored : {std::optional<std::string>{"Stable"}, std::optional<std::string>{""}, std::optional<std::string>{}})
        EXPECT_EQ(UpdateChannels::fromStored(stored), UpdateChannel::new_);
    EXPECT_EQ(enumFromRaw<UpdateChannel>("new"), UpdateChannel::new_);
    EXPECT_FALSE(enumFromRaw<UpdateChannel>("beta"));
    EXPECT_EQ(UpdateChannels::title(UpdateChannel::stable), "Stable");

    using C = UpdateChannel;
    std::vector<std::tuple<C, std::string, std::string>> cases{
        {C::stable, "https://example.com/updates/appcast.xml", "https://example.com/updates/appcast-stable.xml"},
        {C::stable, "https://example.com/updates/feed.xml", "https://example.com/updates/feed.xml"},
        {C::stable, "appcast.xml", "appcast.xml"},
        {C::new_, "https://example.com/updates/appcast.xml", "https://example.com/updates/appcast.xml"},
    };
    for (const auto& [channel, base, url] : cases) EXPECT_EQ(UpdateChannels::feedURL(channel, base), url) << base;

    EXPECT_EQ(UpdateChannels::checkedFeedURL(C::stable, "https://example.com/appcast.xml").value(), "https://example.com/appcast-stable.xml");
    auto plain = UpdateChannels::checkedFeedURL(C::new_, "http://example.com/appcast.xml");
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error(), "The update feed must come over https, not from \u201Chttp://example.com/appcast.xml\u201D.");
}

TEST(Appcast, ReadsCompleteItemsLiterallyAndSkipsCDATA) {
    auto parsed = parseAppcast(feed);
    EXPECT_FALSE(parsed.error);
    ASSERT_EQ(parsed.releases.size(), 2u);
    EXPECT_EQ(parsed.releases[0], (AppcastRelease{"1.4.2", "202611201200", "https://example.com/Qor-1.4.2.zip", "c2ln", 12}));
    EXPECT_EQ(parsed.releases[1].version, "1.4.0");
    EXPECT_EQ(parsed.releases[1].build, "9");
    EXPECT_FALSE(parsed.releases[1].signature);

    EXPECT_EQ(parsed.releases[0].diskImageURL(), "https://example.com/Qor-1.4.2.dmg");
    EXPECT_FALSE(parsed.releases[1].diskImageURL());

    // A broken feed keeps what was read before the error and says where it broke.
    std::string broken(feed);
    broken.resize(broken.find("<item>", broken.find("1.4.1")) + 40);
    auto partial = parseAppcast(broken);
    ASSERT_TRUE(partial.error);
    EXPECT_NE(partial.error->find("not well-formed XML"), std::string::npos);
    ASSERT_EQ(partial.releases.size(), 1u);
    EXPECT_EQ(partial.releases[0].version, "1.4.2");
    EXPECT_TRUE(parseAppcast("").releases.empty());
    EXPECT_TRUE(parseAppcast("not xml").error);
}

TEST(Appcast, BuildsCompareAsNaturalNumbers) {
    AppcastRelease nine{"1", "9", "u"};
    EXPECT_TRUE(nine.isOlder("10"));
    EXPECT_FALSE((AppcastRelease{"1", "10", "u"}.isOlder("9")));
    AppcastRelease first{"1", std::string(AppcastRelease::firstEngineBuild), "u"};
    EXPECT_FALSE(first.isOlder(AppcastRelease::firstEngineBuild));
    EXPECT_TRUE(first.isOlder("202611161310"));
    EXPECT_EQ(compareNumerically("1.9.2", "1.10"), -1);
    EXPECT_EQ(compareNumerically("007", "7"), 0);
    EXPECT_EQ(compareNumerically("a2", "a10"), -1);
    EXPECT_EQ(compareNumerically("b", "a10"), 1);
}

constexpr std::string_view running = "202611201100";

// A release archive as it is shipped: the application bundle, whose Info.plist names its build.
std::string bundleArchive(std::string_view version, std::string_view build, std::string_view app = "Qor.app") {
    const std::string plist = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleShortVersionString</key><string>)") + std::string(version) +
                              "</string><key>CFBundleVersion</key><string>" + std::string(build) + "</string></dict></plist>";
    ZipWriter zip;
    EXPECT_TRUE(zip.add(std::string(app) + "/Contents/Info.plist", plist, ZipWriter::Method::deflated));
    EXPECT_TRUE(zip.add(std::string(app) + "/Contents/MacOS/Qor", "the program", ZipWriter::Method::stored));
    // A helper inside the bundle names an older build of its own.
    EXPECT_TRUE(zip.add(std::string(app) + "/Contents/Frameworks/Helper.app/Contents/Info.plist",
                        R"(<plist version="1.0"><dict><key>CFBundleShortVersionString</key><string>0.1</string>)"
                        R"(<key>CFBundleVersion</key><string>1</string></dict></plist>)",
                        ZipWriter::Method::stored));
    return zip.finish();
}

TEST(UpdateVerify, OnlyTheSignedBytesPass) {
    SigningKey key;
    std::string archive = bundleArchive("1.4.2", "202611201200");
    AppcastRelease release{"1.4.2", "202611201200", "https://example.com/Qor-1.4.2.zip", key.sign(archive),
                           static_cast<std::int64_t>(archive.size())};
    EXPECT_TRUE(UpdateVerify::archive(archive, release, key.publicKey, running));

    std::string tampered = archive;
    tampered.back() ^= 1;
    auto failed = UpdateVerify::archive(tampered, release, key.publicKey, running);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), UpdateVerifyError::mismatch);
    EXPECT_EQ(message(failed.error()), "The downloaded update does not match its signature; it was not installed.");

    SigningKey other;
    EXPECT_EQ(UpdateVerify::archive(archive, release, other.publicKey, running).error(), UpdateVerifyError::mismatch);
    EXPECT_EQ(UpdateVerify::archive(archive + "x", release, key.publicKey, running).error(), UpdateVerifyError::wrongLength);
    EXPECT_EQ(UpdateVerify::archive(archive, release, std::nullopt, running).error(), UpdateVerifyError::noKey);
    EXPECT_EQ(UpdateVerify::archive(archive, release, "c2hvcnQ=", running).error(), UpdateVerifyError::badKey);
    auto unsigned_ = release;
    unsigned_.signature.reset();
    EXPECT_EQ(UpdateVerify::archive(archive, unsigned_, key.publicKey, running).error(), UpdateVerifyError::noSignature);
    unsigned_.signature = "c2ln";
    EXPECT_EQ(UpdateVerify::archive(archive, unsigned_, key.publicKey, running).error(), UpdateVerifyError::badSignature);
    auto noLength = release;
    noLength.length.reset();
    EXPECT_TRUE(UpdateVerify::archive(archive, noLength, key.publicKey, running));
    EXPECT_FALSE(UpdateVerify::buildPublicKey());  // a test build carries no release key
}

TEST(UpdateVerify, ASignedArchiveMustBeNewerAndComeOverHTTPS) {
    SigningKey key;
    const std::string archive = bundleArchive("9.9", "202611201200");
    const AppcastRelease release{"9.9", "202611201200", "https://example.com/Qor.zip", key.sign(archive), std::nullopt};
    EXPECT_TRUE(UpdateVerify::archive(archive, release, key.publicKey, "202611201199"));
    for (const char* build : {"202611201200", "0202611201200", "202611201201", "999999999999999999999"}) {
        auto replayed = UpdateVerify::archive(archive, release, key.publicKey, build);
        ASSERT_FALSE(replayed) << build;
        EXPECT_EQ(replayed.error(), UpdateVerifyError::notNewer) << build;
    }
    // The feed's own build does not count: the archive's does.
    auto nameless = release;
    nameless.build = "";
    EXPECT_TRUE(UpdateVerify::archive(archive, nameless, key.publicKey, "202611201199"));
    EXPECT_EQ(message(UpdateVerifyError::notNewer), "The update is not newer than the running build; it was not installed.");

    for (const char* address : {"http://example.com/Qor.zip", "HTTP://example.com/Qor.zip", "ftp://example.com/Qor.zip", "Qor.zip", ""}) {
        auto plain = release;
        plain.archiveURL = address;
        EXPECT_EQ(UpdateVerify::archive(archive, plain, key.publicKey, "1").error(), UpdateVerifyError::notHTTPS) << address;
    }
    auto upper = release;
    upper.archiveURL = "HTTPS://example.com/Qor.zip";
    EXPECT_TRUE(UpdateVerify::archive(archive, upper, key.publicKey, "1"));
}

TEST(UpdateVerify, TheBuildComesFromTheSignedArchiveNotTheFeed) {
    SigningKey key;
    // An older signed archive relabelled in the feed as a newer release.
    const std::string older = bundleArchive("1.3.0", "202611011000");
    const AppcastRelease relabelled{"2.0", "202612011000", "https://example.com/Qor-2.0.zip", key.sign(older), std::nullopt};
    auto replayed = UpdateVerify::archive(older, relabelled, key.publicKey, running);
    ASSERT_FALSE(replayed);
    EXPECT_EQ(replayed.error(), UpdateVerifyError::notNewer);

    // A newer archive is taken under its own version and build, whatever the feed says.
    const std::string newer = bundleArchive("1.5.0", "202611301000");
    const AppcastRelease understated{"1.0", "1", "https://example.com/Qor-1.5.zip", key.sign(newer), std::nullopt};
    auto taken = UpdateVerify::archive(newer, understated, key.publicKey, running);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->version(), "1.5.0");
    EXPECT_EQ(taken->build(), "202611301000");

    // A signed archive that names no build of its own, or two applications, is not taken.
    ZipWriter plain;
    ASSERT_TRUE(plain.add("readme.txt", "no bundle here", ZipWriter::Method::stored));
    ZipWriter two;
    ASSERT_TRUE(two.copy(*ZipArchive::open(newer)->entry("Qor.app/Contents/Info.plist"), *ZipArchive::open(newer)));
    ASSERT_TRUE(two.add("Other.app/Contents/Info.plist",
                        R"(<plist version="1.0"><dict><key>CFBundleShortVersionString</key><string>9</string>)"
                        R"(<key>CFBundleVersion</key><string>999999999999</string></dict></plist>)",
                        ZipWriter::Method::stored));
    for (const std::string& bytes : {plain.finish(), two.finish(), std::string("not a zip at all")}) {
        const AppcastRelease release{"3.0", "999999999999", "https://example.com/Qor.zip", key.sign(bytes), std::nullopt};
        auto refused = UpdateVerify::archive(bytes, release, key.publicKey, running);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), UpdateVerifyError::noBuild);
    }
    EXPECT_EQ(message(UpdateVerifyError::noBuild), "The downloaded update does not say which build it is; it was not installed.");
}

// An Info.plist past a megabyte is not read, whether the archive stores it or deflates it.
TEST(UpdateVerify, AnInfoPlistPastAMegabyteIsNotRead) {
    SigningKey key;
    struct Case {
        std::size_t padding;
        ZipWriter::Method method;
        bool taken;
    };
    for (const auto& c : std::vector<Case>{
             {1000, ZipWriter::Method::stored, true},
             {1000, ZipWriter::Method::deflated, true},
             {std::size_t(1) << 20, ZipWriter::Method::stored, false},
             {std::size_t(1) << 20, ZipWriter::Method::deflated, false},
         }) {
        // Blank lines between the plist's elements keep it the same plist, only longer.
        const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(c.padding, '\n') +
                                  R"(<plist version="1.0"><dict><key>CFBundleShortVersionString</key><string>9.0</string>)"
                                  R"(<key>CFBundleVersion</key><string>999999999999</string></dict></plist>)";
        ZipWriter zip;
        ASSERT_TRUE(zip.add("Qor.app/Contents/Info.plist", plist, c.method));
        const std::string archive = zip.finish();
        ASSERT_EQ(ZipArchive::open(archive)->entries()[0].method, static_cast<std::uint16_t>(c.method));
        const AppcastRelease release{"9.0", "999999999999", "https://example.com/Qor.zip", key.sign(archive), std::nullopt};
        auto verified = UpdateVerify::archive(archive, release, key.publicKey, running);
        EXPECT_EQ(verified.has_value(), c.taken) << c.padding << " " << static_cast<int>(c.method);
        if (!c.taken && !verified) EXPECT_EQ(verified.error(), UpdateVerifyError::noBuild);
    }
}

TEST(UpdateNotice, CurrentAndToast) {
    using K = UpdateNotice::Kind;
    EXPECT_EQ(UpdateNotice::current("1.4.2", "1.4.3", false), (UpdateNotice{K::ready, "1.4.2"}));
    EXPECT_EQ(UpdateNotice::current(std::nullopt, "1.4.3", false), (UpdateNotice{K::available, "1.4.3"}));
    EXPECT_FALSE(UpdateNotice::current("1.4.2", std::nullopt, true));
    EXPECT_FALSE(UpdateNotice::current(std::nullopt, std::nullopt, false));

    UpdateNotice available{K::available, "1.4.2"}, ready{K::ready, "1.4.2"};
    EXPECT_EQ(available.title(), "New Qor Version Available");
    EXPECT_EQ(available.subtitle(), "Qor 1.4.2");
    EXPECT_EQ(available.button(), "Update");
    EXPECT_EQ(ready.title(), "An update is ready!");
    EXPECT_EQ(ready.subtitle(), "Click to restart");
    EXPECT_EQ(ready.button(), "Restart");

    EXPECT_EQ(UpdateNotice::toast(available, std::nullopt, false), available);
    EXPECT_FALSE(UpdateNotice::toast(available, std::nullopt, true));
    EXPECT_FALSE(UpdateNotice::toast(available, available, false));
    EXPECT_EQ(UpdateNotice::toast(ready, available, false), ready);
    EXPECT_FALSE(UpdateNotice::toast(std::nullopt, available, false));
}

TEST(UpdatePrewarm, PacesRunsTwentyMinutesApart) {
    Date last = *ISO8601::date("2026-03-04T09:00:00Z");
    EXPECT_TRUE(UpdatePrewarm::isDue(std::nullopt, last));
    EXPECT_FALSE(UpdatePrewarm::isDue(last, last + std::chrono::seconds(1199)));
    EXPECT_TRUE(UpdatePrewarm::isDue(last, last + std::chrono::seconds(1200)));
    EXPECT_FALSE(UpdatePrewarm::isDue(last + std::chrono::hours(1), last));  // a run in the future
}

TEST(UpdatePrewarm, PicksOnlyABundleOfTheVerifiedDownload) {
    SigningKey key;
    std::string archive = bundleArchive("1.5", "210");
    AppcastRelease release{"1.5", "210", "https://example.com/Qor-1.5.zip", key.sign(archive), static_cast<std::int64_t>(archive.size())};
    auto verified = UpdateVerify::archive(archive, release, key.publicKey, "209");
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->version(), "1.5");

    Date t = *ISO8601::date("2026-03-04T09:00:00Z");
    using C = UpdatePrewarm::Candidate;
    std::vector<C> candidates{{"/a/Qor.app", "1.5", "app.morvane.Morvane", t},
                              {"/b/Qor.app", "1.5", "app.morvane.Morvane", t},
                              {"/c/Qor.app", "1.6", "app.morvane.Morvane", t + std::chrono::hours(1)},
                              {"/d/Qor.app", std::nullopt, "app.morvane.Morvane", t + std::chrono::hours(2)},
                              {"/e/Qor.app", "1.5", std::nullopt, t + std::chrono::hours(2)},
                              {"/f/Qor.app", "1.5", "app.morvane.Other", t + std::chrono::hours(2)}};
    EXPECT_EQ(UpdatePrewarm::pick(candidates, *verified, "app.morvane.Morvane")->path, "/a/Qor.app");
    candidates.push_back({"/g/Qor.app", "1.5", "app.morvane.Morvane", t + std::chrono::seconds(1)});
    EXPECT_EQ(UpdatePrewarm::pick(candidates, *verified, "app.morvane.Morvane")->path, "/g/Qor.app");
    EXPECT_FALSE(UpdatePrewarm::pick(candidates, *verified, "app.morvane.Missing"));
}

TEST(UpdatePrewarm, ListsTheHelperExecutables) {
    EXPECT_EQ(UpdatePrewarm::helperExecutables({"Qor Helper.app", "Qor Helper (Renderer).app", "Example.framework", "Helpers.txt", "Other.app"}),
              (std::vector<std::string>{"Contents/Frameworks/Qor Helper (Renderer).app/Contents/MacOS/Qor Helper (Renderer)",
                                        "Contents/Frameworks/Qor Helper.app/Contents/MacOS/Qor Helper"}));
    EXPECT_TRUE(UpdatePrewarm::helperExecutables({"Example.framework"}).empty());
}

namespace {

// What Debian's plistutil writes of `xml` in its binary or XML form; none, with why, when it
// cannot be run.
std::expected<std::string, std::string> plistutil(const std::string& xml, const std::string& format) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("morvane-plistutil-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.plist", std::ios::binary) << xml;
    const std::string command = "plistutil -i '" + (dir / "in.plist").string() + "' -o '" + (dir / "out.plist").string() + "' -f " + format +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "out.plist", std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), {});
    fs::remove_all(dir);
    if (status != 0 || out.empty()) return std::unexpected("plistutil (libplist-utils) could not be run here");
    return out;
}

std::string xmlInfo(const std::string& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
)" + entries + "\n</dict>\n</plist>\n";
}

}  // namespace

TEST(InstalledBundle, ReadsTheVersionFromXMLAndBinaryInfoFiles) {
    using V = InstalledBundle::Version;
    // The two versions, an identifier, a Boolean, a name that the binary form keeps in UTF-16,
    // and a nested array of other kinds; plistutil writes it in both forms.
    const std::string info = xmlInfo(
        "<key>CFBundleIdentifier</key><string>app.morvane.Morvane</string><key>CFBundleName</key><string>Qör</string>"
        "<key>CFBundleShortVersionString</key><string>1.5</string><key>CFBundleVersion</key><string>210</string>"
        "<key>LSMinimumSystemVersion</key><string>13.0</string><key>NSHighResolutionCapable</key><true/>"
        "<key>Numbers</key><array><integer>1</integer><real>2.5</real><dict><key>a</key><date>2024-05-06T07:08:09Z</date></dict>"
        "<data>AAEC</data></array>");
    auto binaryInfo = plistutil(info, "bin");
    if (!binaryInfo) MORVANE_PEER_MISSING(binaryInfo.error());
    ASSERT_TRUE(binaryInfo->starts_with("bplist00"));
    auto writtenXML = plistutil(*binaryInfo, "xml");
    ASSERT_TRUE(writtenXML) << writtenXML.error();
    for (const std::string* bytes : {&*binaryInfo, &*writtenXML}) {
        EXPECT_EQ(V::of(*bytes), (V{"1.5", "210"}));
        auto texts = PropertyList::dictionaryTexts(*bytes);
        ASSERT_TRUE(texts) << texts.error();
        EXPECT_EQ(texts->at("CFBundleName"), "Qör");
        EXPECT_EQ(texts->at("NSHighResolutionCapable"), std::nullopt);
    }
    EXPECT_EQ(V::of(plistutil(xmlInfo("<key>CFBundleShortVersionString</key><string>1.5</string><key>CFBundleVersion</key><string></string>"),
                              "bin")
                        .value_or("")),
              std::nullopt);
    // Past 255 objects the binary form's references take two bytes.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "<key>Filler" + std::to_string(i) + "</key><string>" + std::to_string(i) + "</string>";
    const auto wide = plistutil(xmlInfo(many + "<key>CFBundleShortVersionString</key><string>2.0</string><key>CFBundleVersion</key><string>300</string>"), "bin");
    ASSERT_TRUE(wide) << wide.error();
    EXPECT_EQ(V::of(*wide), (V{"2.0", "300"}));
    ASSERT_EQ(PropertyList::dictionaryTexts(*wide).value_or(std::map<std::string, std::optional<std::string>>{}).size(), 302u);

    const std::string both = "<key>CFBundleShortVersionString</key><string>1.4</string><key>CFBundleVersion</key><string>200</string>";
    EXPECT_EQ(V::of(xmlInfo(both + "<key>Nested</key><array><dict><key>a</key><true/></dict><integer>3</integer></array>")), (V{"1.4", "200"}));
    EXPECT_EQ(V::of(xmlInfo("<key>Nested</key><dict><key>CFBundleShortVersionString</key><string>9</string><key>CFBundleVersion</key><string>9</string></dict>")),
              std::nullopt);  // only the top level counts
    EXPECT_EQ(V::of(xmlInfo("<key>CFBundleShortVersionString</key><string>1.4</string><key>CFBundleVersion</key><integer>200</integer>")), std::nullopt);
    EXPECT_EQ(V::of(xmlInfo("<key>CFBundleShortVersionString</key><string>1.4</string><key>CFBundleVersion</key><string></string>")), std::nullopt);

    std::pair<std::string, std::string> broken[] = {
        {"not a list", "The file is not a property list."},
        {xmlInfo(both + "<key>dangling</key>"), "The file is not a property list."},
        {xmlInfo(both + "<string>no key</string>"), "The file is not a property list."},
        {xmlInfo(both + "<unknown/>"), "The file is not a property list."},
        {"<plist><array><string>x</string></array></plist>", "The property list does not hold a dictionary."},
        {binaryInfo->substr(0, binaryInfo->size() - 1), "The file is not a property list."},
        {"bplist00" + std::string(40, '\xff'), "The file is not a property list."},
    };
    for (const auto& [bytes, error] : broken) {
        auto read = PropertyList::dictionaryTexts(bytes);
        ASSERT_FALSE(read) << bytes;
        EXPECT_EQ(read.error(), error) << bytes;
        EXPECT_EQ(V::of(bytes), std::nullopt);
    }
}

namespace {

std::string bigEndian(std::uint64_t value, unsigned size) {
    std::string out;
    for (unsigned i = size; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// A binary list of the objects' encoded bytes, the first one the top: 4-byte offsets, 2-byte references.
std::string binaryList(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const std::uint64_t table = out.size();
    for (auto offset : offsets) out += bigEndian(offset, 4);
    return out + std::string(6, '\0') + bigEndian(4, 1) + bigEndian(2, 1) + bigEndian(objects.size(), 8) + bigEndian(0, 8) +
           bigEndian(table, 8);
}

// A dictionary whose keys are objects 1…n and values the objects the references name.
std::string dictionary(const std::vector<std::uint64_t>& values) {
    const std::size_t n = values.size();
    std::string out = n < 15 ? std::string(1, static_cast<char>(0xD0 | n)) : "\xDF\x11" + bigEndian(n, 2);
    for (std::size_t i = 0; i < n; ++i) out += bigEndian(1 + i, 2);
    for (auto value : values) out += bigEndian(value, 2);
    return out;
}

}  // namespace

TEST(InstalledBundle, BinaryObjectsStayInsideTheFileAndItsSize) {
    // The last object's header runs into the offset table, so its count is the table's bytes.
    for (const char* header : {"\x6F\x13", "\x5F\x13"}) {
        auto read = PropertyList::dictionaryTexts(binaryList({dictionary({2}), "\x51k", header}));
        ASSERT_FALSE(read) << header;
        EXPECT_EQ(read.error(), "The file is not a property list.");
    }

    // Every key names one long string: the copies would be thousands of times the file.
    const std::size_t keys = 2000;
    std::vector<std::string> objects{dictionary(std::vector<std::uint64_t>(keys, keys + 1))};
    for (std::size_t i = 0; i < keys; ++i) objects.push_back("\x54" + bigEndian(i, 4));
    objects.push_back("\x5F\x12" + bigEndian(10000, 4) + std::string(10000, 'x'));
    auto big = PropertyList::dictionaryTexts(binaryList(objects));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), "The file is not a property list.");

    // A short value shared by a few keys is read as often as it is named.
    auto shared = PropertyList::dictionaryTexts(binaryList({dictionary({4, 4, 4}), "\x51" "a", "\x51" "b", "\x51" "c", "\x53" "1.5"}));
    ASSERT_TRUE(shared) << shared.error();
    EXPECT_EQ(*shared, (std::map<std::string, std::optional<std::string>>{{"a", "1.5"}, {"b", "1.5"}, {"c", "1.5"}}));
}

TEST(InstalledBundle, AReplacementIsAnotherVersionOnDisk) {
    using V = InstalledBundle::Version;
    EXPECT_EQ(InstalledBundle::replacement({"1.4", "200"}, V{"1.5", "210"}), "1.5");
    EXPECT_EQ(InstalledBundle::replacement({"1.4", "200"}, V{"1.4", "201"}), "1.4");
    EXPECT_EQ(InstalledBundle::replacement({"1.4", "200"}, V{"1.4", "200"}), std::nullopt);
    EXPECT_EQ(InstalledBundle::replacement({"1.4", "200"}, std::nullopt), std::nullopt);
}
