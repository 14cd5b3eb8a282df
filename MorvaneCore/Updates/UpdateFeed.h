#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

enum class UpdateChannel { new_, stable };
template <> struct RawNames<UpdateChannel> { static constexpr std::array<std::string_view, 2> names{"new", "stable"}; };

namespace UpdateChannels {
// Exactly "stable" is stable; anything else, absent included, is new.
UpdateChannel fromStored(const std::optional<std::string>& stored);
std::string_view title(UpdateChannel channel);
// Stable reads ".../appcast-stable…" beside ".../appcast…"; other names are left alone.
std::string feedURL(UpdateChannel channel, std::string_view base);
// Feeds come over https only: a feed over plain http could name any download.
std::expected<std::string, std::string> checkedFeedURL(UpdateChannel channel, std::string_view base);
}  // namespace UpdateChannels

struct AppcastRelease {
    static constexpr std::string_view firstEngineBuild = "202611161309";

    std::string version;  // sparkle:shortVersionString
    std::string build;  // sparkle:version
    std::string archiveURL;  // the enclosure's url
    std::optional<std::string> signature;  // the enclosure's sparkle:edSignature, base64 Ed25519
    std::optional<std::int64_t> length;  // the enclosure's length in bytes

    // Builds compared as natural numbers: "9" is older than "10".
    bool isOlder(std::string_view than) const;
    // The same address ending ".dmg" in place of ".zip"; none for other archives.
    std::optional<std::string> diskImageURL() const;
    bool operator==(const AppcastRelease&) const = default;
};

struct AppcastParse {
    std::vector<AppcastRelease> releases;  // those read before any error, in document order
    std::optional<std::string> error;
};
AppcastParse parseAppcast(std::string_view bytes);

// Whole-number runs compare by value, everything else byte by byte, without locale.
int compareNumerically(std::string_view a, std::string_view b);

enum class UpdateVerifyError { noKey, badKey, noSignature, badSignature, wrongLength, mismatch, notHTTPS, notNewer };
std::string message(UpdateVerifyError error);

class VerifiedUpdate;

namespace UpdateVerify {
// The Ed25519 public key the program was built with (base64 of 32 bytes), if any.
std::optional<std::string> buildPublicKey();
// Whether the downloaded archive is exactly what the feed signed, came over https, and is a build
// newer than `runningBuild`; nothing from it may be run or installed otherwise. The signature
// covers only the archive, and the build named beside it could be an older signed one's.
std::expected<VerifiedUpdate, UpdateVerifyError> archive(std::string_view bytes, const AppcastRelease& release, std::optional<std::string> publicKey,
                                                         std::string_view runningBuild);
}  // namespace UpdateVerify

// Proof that a downloaded archive verified: only UpdateVerify::archive makes one, and prewarm
// takes one, so nothing from an unchecked download is run.
class VerifiedUpdate {
public:
    const std::string& version() const { return version_; }
    const std::string& build() const { return build_; }

private:
    friend std::expected<VerifiedUpdate, UpdateVerifyError> UpdateVerify::archive(std::string_view, const AppcastRelease&,
                                                                                   std::optional<std::string>, std::string_view);
    VerifiedUpdate(std::string version, std::string build) : version_(std::move(version)), build_(std::move(build)) {}
    std::string version_;
    std::string build_;
};

struct UpdateNotice {
    enum class Kind { ready, available };
    Kind kind = Kind::available;
    std::string version;

    std::string title() const;
    std::string subtitle() const;
    std::string button() const;

    // A downloaded update wins over a found one; nothing once dismissed.
    static std::optional<UpdateNotice> current(const std::optional<std::string>& ready, const std::optional<std::string>& found, bool dismissed);
    // Announce a notice once, and again only after it changes, never over a visible sidebar.
    static std::optional<UpdateNotice> toast(const std::optional<UpdateNotice>& current, const std::optional<UpdateNotice>& told, bool sidebarVisible);
    bool operator==(const UpdateNotice&) const = default;
};

}  // namespace morvane
