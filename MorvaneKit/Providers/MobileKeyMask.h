#pragma once
#include <string>
#include <string_view>

namespace morvane {

// How a saved key is shown: never in full.
namespace MobileKeyMask {

// "sk-ant-" kept up to the last hyphen of the first 8 characters, eight bullets, the last 4.
std::string row(std::string_view key);

}  // namespace MobileKeyMask
}  // namespace morvane
