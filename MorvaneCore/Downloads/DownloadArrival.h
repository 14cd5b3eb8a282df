#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Whether a download the engine calls finished arrived whole, and what the user is told when one
// did not.
namespace DownloadArrival {

// The bytes received match the length the server declared. A length that was not declared, or a
// body sent encoded (whose declared length counts the encoded bytes), leaves the engine's word.
bool isWhole(std::uint64_t received, std::optional<std::uint64_t> declared, std::string_view contentEncoding);
// Why a short one failed: "Only 40 KB of 100 KB arrived."
std::string shortReason(std::uint64_t received, std::uint64_t declared);
// "“cut.bin” didn't download: Connection terminated unexpectedly. Nothing was kept."
std::string failedMessage(std::string_view name, std::string_view reason);

}  // namespace DownloadArrival

}  // namespace morvane
