#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Updates/UpdateFeed.h"

namespace morvane {

enum class UpdateVerifyError { noKey, badKey, noSignature, badSignature, wrongLength, mismatch, notHTTPS, notNewer, noBuild };
std::string message(UpdateVerifyError error);

class VerifiedUpdate;

namespace UpdateVerify {
// The Ed25519 public key the program was built with (base64 of 32 bytes), if any.
std::optional<std::string> buildPublicKey();
// Whether the downloaded archive is exactly what the feed signed, came over https, and is a build
// newer than `runningBuild`; nothing from it may be run or installed otherwise. The signature
// covers only the archive, and the build named beside it could be an older signed one's, so
// the version and build are read from the application's Info.plist inside the archive.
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

}  // namespace morvane
