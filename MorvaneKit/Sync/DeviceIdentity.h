#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane::DeviceIdentity {

// The id written into a manifest: the SHA-256 of the seed in lower-case hex, so the folder
// that other devices read never carries the machine's id or the user id.
std::string deviceID(std::string_view seed);

// This machine's id from /etc/machine-id (readable without privileges); none when absent or malformed.
std::optional<std::string> machineID(const std::string& path = "/etc/machine-id");

}  // namespace morvane::DeviceIdentity
