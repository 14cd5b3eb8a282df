#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Updates/UpdateFeed.h"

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

TEST(UpdateVerify, OnlyTheSignedBytesPass) {
    SigningKey key;
    std::string archive = "PK\x03\x04 the archive bytes";
    AppcastRelease release{"1.4.2", "202611201200", "https://example.com/Qor-1.4.2.zip", key.sign(archive),
                           static_cast<std::int64_t>(archive.size())};
    EXPECT_TRUE(UpdateVerify::archive(archive, release, key.publicKey));

    std::string tampered = archive;
    tampered.back() ^= 1;
    auto failed = UpdateVerify::archive(tampered, release, key.publicKey);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), UpdateVerifyError::mismatch);
    EXPECT_EQ(message(failed.error()), "The downloaded update does not match its signature; it was not installed.");

    SigningKey other;
    EXPECT_EQ(UpdateVerify::archive(archive, release, other.publicKey).error(), UpdateVerifyError::mismatch);
    EXPECT_EQ(UpdateVerify::archive(archive + "x", release, key.publicKey).error(), UpdateVerifyError::wrongLength);
    EXPECT_EQ(UpdateVerify::archive(archive, release, std::nullopt).error(), UpdateVerifyError::noKey);
    EXPECT_EQ(UpdateVerify::archive(archive, release, "c2hvcnQ=").error(), UpdateVerifyError::badKey);
    auto unsigned_ = release;
    unsigned_.signature.reset();
    EXPECT_EQ(UpdateVerify::archive(archive, unsigned_, key.publicKey).error(), UpdateVerifyError::noSignature);
    unsigned_.signature = "c2ln";
    EXPECT_EQ(UpdateVerify::archive(archive, unsigned_, key.publicKey).error(), UpdateVerifyError::badSignature);
    auto noLength = release;
    noLength.length.reset();
    EXPECT_TRUE(UpdateVerify::archive(archive, noLength, key.publicKey));
    EXPECT_FALSE(UpdateVerify::buildPublicKey());  // a test build carries no release key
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
