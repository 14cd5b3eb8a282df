#pragma once
#include <filesystem>
#include <string>

namespace morvane {

// The main window's size and whether it was maximised, kept in the data folder from one run to
// the next (the desktop, not the program, places the window).
struct MacWindowFrame {
    static constexpr int defaultWidth = 1280, defaultHeight = 820;
    // Smaller sizes lay out nothing usable; larger ones are no screen's.
    static constexpr int smallest = 400, largest = 16384;

    int width = defaultWidth;
    int height = defaultHeight;
    bool maximized = false;
    bool operator==(const MacWindowFrame&) const = default;

    static std::filesystem::path file(const std::filesystem::path& dataFolder) { return dataFolder / "window-frame.json"; }
    // The kept frame; the default one when none was kept or the file does not read. Sizes out
    // of range are brought into it.
    static MacWindowFrame read(const std::filesystem::path& dataFolder);
    // Written whole; an error in words when it could not be.
    std::string write(const std::filesystem::path& dataFolder) const;
};

}  // namespace morvane
