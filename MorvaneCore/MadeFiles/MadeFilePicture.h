#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"

namespace morvane {

// A small plain picture of a made file's start: a doc's heading and first lines, a sheet's first
// rows, a deck's title slide, a page's title; `File` for anything else (its tile shows instead).
struct MadeFilePicture {
    static constexpr std::size_t readLimit = 4096;  // bytes of the file's start
    static constexpr std::size_t docLines = 4;
    static constexpr std::size_t sheetRows = 6;

    struct Doc {
        std::optional<std::string> title;
        std::vector<std::string> lines;
        bool operator==(const Doc&) const = default;
    };
    struct Sheet {
        std::vector<std::string> header;
        std::vector<std::vector<std::string>> rows;
        bool operator==(const Sheet&) const = default;
    };
    struct Deck {
        std::optional<std::string> kicker;
        std::string title;
        std::optional<std::string> subtitle;
        bool operator==(const Deck&) const = default;
    };
    struct Page {
        std::string title;
        bool operator==(const Page&) const = default;
    };
    struct File {
        bool operator==(const File&) const = default;
    };
    std::variant<Doc, Sheet, Deck, Page, File> value = File{};

    static MadeFilePicture make(std::optional<ArtifactKind> kind, std::string_view text);
    // The first `readLimit` bytes, never cutting a character in two.
    static std::string_view start(std::string_view bytes);
    // A line's words without heading, quote and bullet marks, link addresses and emphasis.
    static std::string plainWords(std::string_view line);
    bool operator==(const MadeFilePicture&) const = default;
};

}  // namespace morvane
