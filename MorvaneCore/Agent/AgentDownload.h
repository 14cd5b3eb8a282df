#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::AgentDownload {

// What the agent may download by itself, and the name a download keeps among the chat's files.

inline constexpr std::int64_t maxBytes = 104'857'600;
inline constexpr std::chrono::seconds startTimeout{20};
inline constexpr std::chrono::seconds finishTimeout{120};

// The registrable site of a host, by this policy's own second-level list.
std::string site(std::string_view host);
// Only http(s) addresses on the page's own registrable site are fetched by url.
bool mayFetch(std::string_view address, const std::optional<std::string>& page);
std::string refusal(std::string_view address, const std::optional<std::string>& page);
std::optional<std::string> tooBig(std::int64_t size);
// One safe path component, whatever the server or the address suggests.
std::string fileName(const std::optional<std::string>& suggested, const std::optional<std::string>& address,
                     const std::optional<std::string>& mimeType);
std::optional<std::string> extensionFor(std::string_view mimeType);

}  // namespace morvane::AgentDownload
