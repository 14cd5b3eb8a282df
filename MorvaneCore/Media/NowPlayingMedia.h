#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a tab is playing, read by a page script, and a clock that carries its position on
// between readings.
namespace morvane {

struct NowPlayingMedia {
    struct Artwork {
        std::string src;
        std::string sizes;
        int width() const;  // the largest width its sizes name, 0 for none
        bool operator==(const Artwork&) const = default;
    };

    std::string title{};
    std::string artist{};
    std::string album{};
    std::vector<Artwork> artwork{};
    std::optional<double> position{};
    std::optional<double> duration{};  // infinite for a live stream
    double rate = 1;
    bool paused = false;

    static const std::string_view script;
    // None unless the answer is a JSON object.
    static std::optional<NowPlayingMedia> parse(std::string_view answer);
    std::optional<std::string> artworkURL(int wantedWidth) const;
    bool operator==(const NowPlayingMedia&) const = default;
};

struct NowPlayingClock {
    double position = 0;
    std::optional<double> duration{};
    double rate = 1;
    bool playing = false;
    double readAt = 0;

    double positionAt(double time) const;
    std::optional<double> fraction(double time) const;
    bool operator==(const NowPlayingClock&) const = default;
};

}  // namespace morvane
