/*
 * Checks a downloaded archive against its feed entry and the public key, and yields a
 * VerifiedUpdate only when every check passes. UpdateVerify::archive runs the cheap checks on
 * address, key, signature form and length first, then the Ed25519 verification. Only after that
 * does archivedVersion open the zip, so unsigned bytes never reach the zip or property-list
 * readers. Each failure returns its own UpdateVerifyError, which message turns into text for the
 * user.
 */
#include "MorvaneCore/Updates/UpdateVerify.h"

#include <nettle/eddsa.h>
#include <cstdint>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Updates/InstalledBundle.h"

namespace morvane {

namespace {

// An Info.plist is a few kilobytes; a larger one is not read.
constexpr std::int64_t maxInfoPlistBytes = 1 << 20;

// The version of the application the archive holds: the Info.plist of its outermost bundle
// ("Qor.app/Contents/Info.plist"), not one of the helpers nested inside it.
std::optional<InstalledBundle::Version> archivedVersion(std::string_view bytes) {
    auto zip = ZipArchive::open(std::string(bytes));
    if (!zip) return std::nullopt;
    constexpr std::string_view tail = ".app/Contents/Info.plist";
    const ZipArchive::Entry* outer = nullptr;
    for (const auto& entry : zip->entries()) {
        // Zips made on macOS can carry a "__MACOSX/" tree of metadata that mirrors the real names,
        // so its entries are not counted as bundles.
        if (!entry.name.ends_with(tail) || entry.name.starts_with("__MACOSX/")) continue;
        const std::string_view bundle(entry.name.data(), entry.name.size() - tail.size());
        // Removing the tail from "Qor.app/Contents/Info.plist" leaves "Qor". A nested helper
        // leaves "Qor.app/Contents/Frameworks/Qor Helper", whose slash rules it out.
        if (bundle.empty() || bundle.find('/') != std::string_view::npos) continue;
        if (outer) return std::nullopt;  // two applications: which one is the update is not said
        outer = &entry;
    }
    if (!outer) return std::nullopt;
    auto plist = zip->data(*outer, maxInfoPlistBytes);
    if (!plist) return std::nullopt;
    return InstalledBundle::Version::of(*plist);
}

}  // namespace

std::string message(UpdateVerifyError error) {
    switch (error) {
    case UpdateVerifyError::noKey: return "This build has no key to check updates with, so none can be installed.";
    case UpdateVerifyError::badKey: return "The key to check updates with is not an Ed25519 public key.";
    case UpdateVerifyError::noSignature: return "The update feed gives no signature for this download, so it cannot be trusted.";
    case UpdateVerifyError::badSignature: return "The update's signature in the feed is not a readable Ed25519 signature.";
    case UpdateVerifyError::wrongLength: return "The downloaded update is not the size the feed gives.";
    case UpdateVerifyError::mismatch: return "The downloaded update does not match its signature; it was not installed.";
    case UpdateVerifyError::notHTTPS: return "The update feed names a download that is not an https address, so it cannot be trusted.";
    case UpdateVerifyError::notNewer: return "The update is not newer than the running build; it was not installed.";
    case UpdateVerifyError::noBuild: return "The downloaded update does not say which build it is; it was not installed.";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new error lacks its text.
    return "The update could not be checked.";
}

std::optional<std::string> UpdateVerify::buildPublicKey() {
#ifdef MORVANE_UPDATE_PUBLIC_KEY
    std::string key = MORVANE_UPDATE_PUBLIC_KEY;
    // An empty key counts as no key, so the user is told noKey rather than badKey.
    if (!key.empty()) return key;
#endif
    return std::nullopt;
}

std::expected<VerifiedUpdate, UpdateVerifyError> UpdateVerify::archive(std::string_view bytes, const AppcastRelease& release, std::optional<std::string> publicKey,
                                                                       std::string_view runningBuild) {
    if (!publicKey) return std::unexpected(UpdateVerifyError::noKey);
    if (auto url = URL::parse(release.archiveURL); !url || !url->hasScheme("https")) return std::unexpected(UpdateVerifyError::notHTTPS);
    auto key = Base64::decoded(*publicKey);
    // The verify call takes bare pointers for key and signature and reads a fixed number of bytes
    // from each, so both sizes must be exact before it runs.
    if (!key || key->size() != ED25519_KEY_SIZE) return std::unexpected(UpdateVerifyError::badKey);
    if (!release.signature) return std::unexpected(UpdateVerifyError::noSignature);
    // Whitespace around the feed's signature is trimmed before decoding; the public key is decoded
    // as given.
    auto signature = Base64::decoded(Text::trimmingWhitespaceAndNewlines(*release.signature));
    if (!signature || signature->size() != ED25519_SIGNATURE_SIZE) return std::unexpected(UpdateVerifyError::badSignature);
    // The length is optional in the feed, and without one this check is skipped. The signature
    // still covers every byte.
    if (release.length && *release.length != static_cast<std::int64_t>(bytes.size())) return std::unexpected(UpdateVerifyError::wrongLength);
    if (!ed25519_sha512_verify(reinterpret_cast<const std::uint8_t*>(key->data()), bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), reinterpret_cast<const std::uint8_t*>(signature->data())))
        return std::unexpected(UpdateVerifyError::mismatch);
    // A feed can replay any older signed archive under a new version's name: the build that
    // counts is the one the signed archive holds.
    auto archived = archivedVersion(bytes);
    if (!archived) return std::unexpected(UpdateVerifyError::noBuild);
    // An equal build is refused too: with "120" running, an archive holding "120" or "99" gives
    // notNewer and "121" passes.
    if (compareNumerically(archived->build, runningBuild) <= 0) return std::unexpected(UpdateVerifyError::notNewer);
    // Version and build come from the archive's own Info.plist, not from the release, so later
    // steps such as UpdatePrewarm::pick match against signed values.
    return VerifiedUpdate(archived->shortVersion, archived->build);
}

}  // namespace morvane
