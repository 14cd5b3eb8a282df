#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Page scripts through which a Chromium page tells the host that it asked for Widevine and
// that a watched licence exchange failed. A signal proves only that the page asked: page
// scripts can read the channel and send one themselves, so it may start the question and
// nothing more.
namespace morvane::WidevineSignal {

// The text every signal name starts with, made fresh for each page. Letters and digits only,
// because it is written inside quoted script strings.
class Channel {
public:
    static Channel random();
    static std::optional<Channel> of(std::string_view text);  // none unless [A-Za-z0-9]+
    const std::string& text() const { return text_; }
    bool operator==(const Channel&) const = default;

private:
    explicit Channel(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

inline const std::vector<std::string> failingKeySystems{"com.widevine"};
inline constexpr int answerWithin = 10000;  // milliseconds
inline constexpr std::string_view nextRequest = "window.__qor?.drmNext?.() ?? ''";
inline constexpr std::string_view nextFailure = "window.__qor?.drmFailNext?.() ?? ''";

// Runs in the page's own world before its scripts, in every frame.
std::string pageWorld(const Channel& channel, const std::vector<std::string>& keySystems, int answerWithinMilliseconds);
// Plain statements for the host's isolated world; `qor` must name the world's namespace object.
std::string isolatedWorld(const Channel& channel);
// The isolated-world piece with its namespace made: `qor` is the world's `window.__qor`.
std::string isolatedWorldScript(const Channel& channel);

}  // namespace morvane::WidevineSignal
