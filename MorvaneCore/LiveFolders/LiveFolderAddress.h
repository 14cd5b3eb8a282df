#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {
class URL;
}

namespace morvane::LiveFolderAddress {

// GitHub's and GitLab's web hosts, as the folders' addresses name them.
inline constexpr std::string_view gitHubHost = "github.com";
inline constexpr std::string_view gitLabHost = "gitlab.com";

// The port's digits as the address writes them, however many; none when it names no port.
std::optional<std::string_view> writtenPort(const URL& url);

// An address the user typed, checked and normalised: "https://" put in front when it has no
// "://", scheme and host lower-cased, the scheme's own port and every trailing "/" removed. No
// user, password or fragment; a query only when allowed. With `portInRange` a port outside
// 1 to 65535 refuses the address.
std::optional<std::string> normalized(std::string_view text, bool allowQuery, bool portInRange);

}  // namespace morvane::LiveFolderAddress
