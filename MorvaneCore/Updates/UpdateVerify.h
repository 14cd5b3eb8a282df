#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Updates/UpdateFeed.h"

namespace morvane {

enum class UpdateVerifyError { noKey, badKey, noSignature, badSignature, wrongLength, mismatch };
std::string message(UpdateVerifyError error);

class VerifiedUpdate;

namespace UpdateVerify {
// The Ed25519 public key the program was built with (base64 of 32 bytes), if any.
std::optional<std::string> buildPublicKey();
// Whether the downloaded archive is exactly what the feed signed; nothing from it may be run or
// installed otherwise.
std::expected<VerifiedUpdate, UpdateVerifyError> archive(std::string_view bytes, const AppcastRelease& release, std::optional<std::string> publicKey);
}  // namespace UpdateVerify

// Proof that a downloaded archive verified: only UpdateVerify::archive makes one, and prewarm
// takes one, so nothing from an unchecked download is run.
class VerifiedUpdate {
public:
    const std::string& version() const { return version_; }
    const std::string& build() const { return build_; }

private:
    friend std::expected<VerifiedUpdate, UpdateVerifyError> UpdateVerify::archive(std::string_view, const AppcastRelease&,
                                                                                   std::optional<std::string>);
    VerifiedUpdate(std::string version, std::string build) : version_(std::move(version)), build_(std::move(build)) {}
    std::string version_;
    std::string build_;
};

}  // namespace morvane
