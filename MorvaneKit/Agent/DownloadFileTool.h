#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::DownloadFileTool {

inline constexpr std::string_view name = "download_file";
inline constexpr std::string_view clickDownloadPending =
    "[system] Your click started a download; it hasn't finished (it may be waiting for the user to allow it). When "
    "it finishes a copy lands in this chat's files and a later result names it. To fetch a file for yourself "
    "without asking, use download_file instead.";

const JSONValue& definition();
std::optional<std::string> validate(const JSONValue& input);
StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase, const BrowserTools::RefName& refName);

// The file as the chat's store kept it: its name, and the name asked for when that was taken.
struct Stored {
    std::string name;
    std::optional<std::string> renamedFrom;
};

std::string downloaded(const Stored& file, std::int64_t size, const std::optional<std::string>& mediaType,
                       const std::optional<std::string>& host);
std::string nothingStarted(std::string_view what);
std::string copiedFromClick(const Stored& file, std::int64_t size, const std::optional<std::string>& host);

}  // namespace morvane::DownloadFileTool
