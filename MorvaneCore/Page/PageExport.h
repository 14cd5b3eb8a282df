#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Saving a page through the engine's DevTools commands: one MHTML archive, or the markup alone.
enum class PageExportFormat { singleFile, htmlOnly };

struct DevToolsRequest {
    std::string method;
    std::string params;  // a compact JSON object
    bool operator==(const DevToolsRequest&) const = default;
};
DevToolsRequest request(PageExportFormat format);

// The engine's own password manager page, filtered to the current site where there is one.
namespace PasswordManagerPage {
inline constexpr std::string_view list = "chrome://password-manager/passwords";
std::string address(const std::optional<std::string>& page, bool incognito);
}  // namespace PasswordManagerPage

}  // namespace morvane
